// Saving and reading plot documents.
#include "PlotDocument.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "BFile.h"
#include "BNodeInfo.h"
#include "FileContents.h"
#include "SuiteProtocol.h"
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

bool HoldsDataSet(const BMessage& document)
{
	BMessage first;
	const char* kind = nullptr;
	return document.FindMessage("qvdataset", 0, &first) == B_OK &&
	       first.FindString("class", &kind) == B_OK && strcmp(kind, "QVData") == 0;
}

status_t ReadGivenDocument(const entry_ref& ref, const SPlotProgram& program, BMessage* document,
                           std::string* why)
{
	struct stat info;
	if (stat(ref.Path().c_str(), &info) != 0) {
		*why = strerror(errno);
		return B_ENTRY_NOT_FOUND;
	}
	std::string type;
	status_t typed = GetDocumentType(ref, &type);
	if (typed != B_OK || !IsDocumentOf(type, program)) {
		*why = "its type is " + (typed == B_OK ? type : std::string("unknown")) +
		       ", not a document this program opens";
		return B_BAD_TYPE;
	}
	status_t read = ReadDocument(ref, document);
	if (read != B_OK && read != B_BAD_VALUE) {
		*why = strerror_status(read);
		return B_ENTRY_NOT_FOUND;
	}
	if (read != B_OK || document->what != kMsgDataSets) {
		*why = "it does not read as a plot document: it is cut short or damaged";
		return B_BAD_VALUE;
	}
	if (!HoldsDataSet(*document)) {
		*why = "it holds no data set";
		return B_BAD_DATA;
	}
	return B_OK;
}
