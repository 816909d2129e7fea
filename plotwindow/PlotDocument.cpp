// Saving and reading plot documents.
#include "plotwindow/PlotDocument.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "platform/storage/BFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/FileContents.h"
#include "platform/storage/TemporaryFile.h"
#include "platform/support/MessageReader.h"
#include "plotwindow/DataFileDocument.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// Types the new file; a file system without attributes leaves the type to the
// name's pattern.
void TypeFile(const std::string& path, const SPlotProgram& program)
{
	// The node is opened by path on the file just written, so the caller must have created it
	// before this runs.
	BNode node(path.c_str());
	BNodeInfo info(&node);
	// Neither result is looked at: a refused attribute does not fail the save.
	info.SetType(program.documentType);
	info.SetPreferredApp(program.signature);
}

// The first item of a message's first "class" field, as FindString gives it.
class FirstClassName : public message_format::MessageVisitor
{
public:
	// The field offsets count from `base`, which is kept as a pointer and must stay valid until
	// the read is over. The name itself is copied out.
	explicit FirstClassName(const uint8* base) : fBase(base) {}

	void BeginField(const message_format::FieldRecord& field, int depth) override
	{
		// Depth 0 keeps out a "class" field inside a nested message, and fSeen keeps out a second
		// one at the top. The compare takes the whole name, so "classes" does not match.
		fInClass =
		    depth == 0 && !fSeen && std::string_view(field.name, field.nameLength) == "class";
		if (!fInClass)
			return;
		fSeen = true;
		fIsString = field.type == B_STRING_TYPE;
		// Items of one fixed size are taken here, the first lying at the start of the field's
		// data. A field with no items has nothing to take and leaves fFound false.
		if (field.fixedSize && field.count > 0)
			_Take(field.dataOffset, field.ItemSize());
	}
	void VariableItem(const message_format::FieldRecord&, int32 index, size_t offset, size_t size,
	                  int depth) override
	{
		// Items of varying size are reported one by one; index 0 is the one FindString would give.
		if (fInClass && depth == 0 && index == 0)
			_Take(offset, size);
	}
	void EndField(const message_format::FieldRecord&, int) override { fInClass = false; }

	// A first "class" field of another type fails here even when its bytes spell the name.
	bool Is(const char* name) const { return fFound && fIsString && fName == name; }

private:
	void _Take(size_t offset, size_t size)
	{
		const char* text = reinterpret_cast<const char*>(fBase + offset);
		// Stops at the terminator or at the item's end, so an item without a terminator is not
		// read past its size.
		fName.assign(text, strnlen(text, size));
		fFound = true;
	}

	const uint8* fBase;
	// Set by the first top-level "class" field whatever its type, so a later one cannot stand in
	// for it.
	bool fSeen = false;
	bool fInClass = false;
	bool fIsString = false;
	bool fFound = false;
	std::string fName;
};

} // namespace

// The document is flattened straight into the file: a large set's archive goes
// out from the message's own bytes, never copied.
status_t SaveDocument(const char* directory, const char* name, const BMessage& document,
                      const SPlotProgram& program)
{
	// Tested before the path is built: a std::string cannot be made from a null pointer, and an
	// empty name would leave only the folder.
	if (directory == nullptr || name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	TemporaryFile file(std::string(directory) + "/" + name);
	status_t status = file.InitCheck();
	// Each step runs only when those before it succeeded, so the first failure is the one
	// returned.
	if (status == B_OK)
		status = document.Flatten(&file);
	if (status == B_OK)
		status = file.Finish();
	if (status != B_OK)
		return status;
	// Typed before the rename, so the file does not appear under its final name without its type.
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
	// An empty type counts as none, like a failed lookup.
	if (info.GetType(buffer) != B_OK || buffer[0] == '\0')
		return B_BAD_TYPE;
	*type = buffer;
	return B_OK;
}

bool IsDocumentOf(const std::string& type, const SPlotProgram& program)
{
	return type == program.documentType || type == kPlotDocumentType || type == kDataFileType;
}

status_t ReadDocument(const entry_ref& ref, BMessage* document, std::string* whyNot)
{
	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	// Read once, into the bytes the document then keeps as its own.
	ByteBuffer bytes;
	if (ReadFileContents(&file, &bytes) != B_OK)
		return B_IO_ERROR;
	// The content decides here, not the file's type: bytes that begin as a data file are never
	// tried as a flattened message.
	if (IsDataFileHead(bytes.data(), bytes.size())) {
		std::string why;
		status_t read = ReadDataFileDocument(bytes.data(), bytes.size(), document, &why);
		if (read == B_OK)
			return B_OK;
		// The reason goes through a local string because `whyNot` may be null, and is handed on
		// only when the read fails.
		if (whyNot != nullptr)
			*whyNot = why;
		return B_BAD_VALUE;
	}
	// The bytes are moved away, so nothing may use the buffer after this.
	return document->Unflatten(std::move(bytes));
}

// The first set's "class" is read where it lies in the document's bytes: a
// copy of the set would cost as much as the document.
bool HoldsDataSet(const BMessage& document)
{
	const void* bytes;
	ssize_t size;
	// A table set counts by its presence; its content is not looked at.
	if (document.HasData(kTableSetField, B_MESSAGE_TYPE))
		return true;
	if (document.FindData(kDataSetField, B_MESSAGE_TYPE, 0, &bytes, &size) != B_OK)
		return false;
	const uint8* base = static_cast<const uint8*>(bytes);
	FirstClassName name(base);
	message_format::MessageReader reader(base, message_format::MessageReader::kTrusted, &name);
	// The read fills the visitor, so it has to come before the name is asked for. Both must
	// succeed: a name found in an archive that fails to read is not enough.
	return reader.Read(0, size_t(size), 0) && name.Is("QVData");
}

status_t CheckGivenDocument(const entry_ref& ref, const SPlotProgram& program, std::string* why)
{
	struct stat info;
	if (stat(ref.Path().c_str(), &info) != 0) {
		*why = strerror(errno);
		return B_ENTRY_NOT_FOUND;
	}
	std::string type;
	status_t typed = GetDocumentType(ref, &type);
	// `type` is filled only when the lookup succeeded, hence the word "unknown" otherwise.
	if (typed != B_OK || !IsDocumentOf(type, program)) {
		*why = "its type is " + (typed == B_OK ? type : std::string("unknown")) +
		       ", not a document this program opens";
		return B_BAD_TYPE;
	}
	return B_OK;
}

status_t ReadGivenDocument(const entry_ref& ref, const SPlotProgram& program, BMessage* document,
                           std::string* why)
{
	if (status_t checked = CheckGivenDocument(ref, program, why); checked != B_OK)
		return checked;
	std::string unread;
	status_t read = ReadDocument(ref, document, &unread);
	// B_BAD_VALUE means the bytes were read but make no document, which is worded below. Other
	// failures are taken as an unreadable file.
	if (read != B_OK && read != B_BAD_VALUE) {
		*why = strerror_status(read);
		return B_ENTRY_NOT_FOUND;
	}
	// A flattened message of another kind reads well, so its `what` is checked too. `unread` holds
	// text only after a failed data file, which picks the wording.
	if (read != B_OK || document->what != kMsgDataSets) {
		*why = !unread.empty() ? "it does not read as a version-2 data file: " + unread
		                       : "it does not read as a plot document: it is cut short or damaged";
		return B_BAD_VALUE;
	}
	if (!HoldsDataSet(*document)) {
		*why = "it holds no data set";
		return B_BAD_DATA;
	}
	return B_OK;
}
