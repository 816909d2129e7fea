// A file's type and preferred application, kept in extended attributes; a file
// without a type attribute is typed by its name and its first bytes.
#pragma once

#include "platform/storage/BNode.h"
#include "platform/support/SupportDefs.h"

// A plot document of either plotter known by its content alone (no type
// attribute, no name of the suite's).
constexpr char kPlotDocumentType[] = "application/x-quorvel-plot";
// The version-2 data file, by its name *.qvd2 or its magic 'DFv2'.
constexpr char kDataFileType[] = "application/x-quorvel.V2";

class BNodeInfo
{
public:
	BNodeInfo() = default;
	explicit BNodeInfo(BNode* node) { SetTo(node); }

	status_t SetTo(BNode* node);
	status_t InitCheck() const { return fNode != nullptr ? B_OK : B_NO_INIT; }

	// `type` holds B_MIME_TYPE_LENGTH bytes. Without a type attribute, as
	// GuessType says; "application/octet-stream" when it says nothing.
	status_t GetType(char* type) const;
	status_t SetType(const char* type);
	status_t GetPreferredApp(char* signature) const;
	status_t SetPreferredApp(const char* signature);

	// The type the suite's magic and file-name patterns give `path` (whose first
	// bytes are `head`), as the installed mime package does: the version-2
	// magic, then the names, then a plot document's magic; or nullptr.
	static const char* GuessType(const char* path, const void* head, size_t headSize);

private:
	BNode* fNode = nullptr;
};
