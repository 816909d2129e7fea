// An open file or directory and its extended attributes.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"
#include "platform/support/entry_ref.h"

class BEntry;

class BNode
{
public:
	BNode() = default;
	explicit BNode(const char* path) { SetTo(path); }
	explicit BNode(const entry_ref* ref) { SetTo(ref); }
	explicit BNode(const BEntry* entry) { SetTo(entry); }
	virtual ~BNode();
	BNode(const BNode&) = delete;
	BNode& operator=(const BNode&) = delete;

	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	void Unset();
	status_t InitCheck() const { return fStatus; }

	// The attribute's bytes, or a negative status; a missing attribute is
	// B_ENTRY_NOT_FOUND.
	ssize_t ReadAttr(const char* name, void* buffer, size_t size) const;
	status_t ReadAttrString(const char* name, std::string* value) const;
	status_t WriteAttr(const char* name, const void* buffer, size_t size);
	status_t RemoveAttr(const char* name);

	// The path the node was opened at.
	const std::string& NodePath() const { return fPath; }

protected:
	// Opens `path` with open(2) flags; the node takes the descriptor.
	status_t _Open(const char* path, int flags);

	int fFd = -1;
	std::string fPath;
	status_t fStatus = B_NO_INIT;
};
