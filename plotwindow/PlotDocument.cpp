// Saving and reading plot documents.
#include "PlotDocument.h"

#include <string>

#include "BFile.h"
#include "BNodeInfo.h"
#include "FileContents.h"
#include "TemporaryFile.h"

namespace {

// Types the new file; a file system without attributes leaves the type to the
// name's pattern.
void TypeFile(const std::string& path, const SPlotProgram& program)
{
	BNode node(path.c_str());
	BNodeInfo info(&node);
	info.SetType(program.documentType);
	info.SetPreferredApp(program.signature);
}

} // namespace

// The document is flattened straight into the file: a large set's archive goes
// out from the message's own bytes, never copied.
status_t SaveDocument(const char* directory, const char* name, const BMessage& document,
                      const SPlotProgram& program)
{
	if (directory == nullptr || name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	TemporaryFile file(std::string(directory) + "/" + name);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = document.Flatten(&file);
	if (status == B_OK)
		status = file.Finish();
	if (status != B_OK)
		return status;
	TypeFile(file.Path(), program);
	return file.Replace();
}

status_t GetDocumentType(const entry_ref& ref, std::string* type)
{
	BNode node(&ref);
	if (node.InitCheck() != B_OK)
		return B_ENTRY_NOT_FOUND;
	BNodeInfo info(&node);
	char buffer[B_MIME_TYPE_LENGTH] = {};
	if (info.GetType(buffer) != B_OK || buffer[0] == '\0')
		return B_BAD_TYPE;
	*type = buffer;
	return B_OK;
}

bool IsDocumentOf(const std::string& type, const SPlotProgram& program)
{
	return type == program.documentType || type == kPlotDocumentType;
}

status_t ReadDocument(const entry_ref& ref, BMessage* document)
{
	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	// Read once, into the bytes the document then keeps as its own.
	ByteBuffer bytes;
	if (ReadFileContents(&file, &bytes) != B_OK)
		return B_IO_ERROR;
	return document->Unflatten(std::move(bytes));
}

EDocumentCheck CheckDocument(const BMessage* refs, const SPlotProgram& program, entry_ref* ref)
{
	if (refs->FindRef("refs", ref) != B_OK)
		return kNoDocument;
	std::string type;
	status_t typed = GetDocumentType(*ref, &type);
	if (typed == B_ENTRY_NOT_FOUND)
		return kNoDocument;
	return typed == B_OK && IsDocumentOf(type, program) ? kProgramDocument : kOtherType;
}
