// A version-2 data file sent by reference, read as a plotter reads it: the
// refs message with the file's size and last change as the sender saw them,
// and the file it names, held open. The input is the message's length (two
// bytes, little-endian), the flattened message and then the file's bytes; the
// message's own "refs" gives way to the file in memory. The reference is read
// as it came, as the sender makes it for the file as it is, and as made for a
// file a byte longer (the file was cut short after it was sent). A reading
// gives sets and no reason, or a reason and no sets; the cut file is refused.
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "fuzz/common/MemoryFile.h"
#include "platform/storage/SetsByReference.h"
#include "platform/support/MessageFormat.h"
#include "plotwindow/ReferencedSets.h"

namespace {

// B_OK when the reading gave sets; traps on a reading that gives both sets and
// a reason, or neither.
status_t ReadChecked(int fd, const BMessage& refs)
{
	std::vector<std::unique_ptr<QVData>> sets;
	std::string whyNot;
	status_t status = ReadReferencedSets(fd, refs, &sets, &whyNot);
	if ((status == B_OK) != (!sets.empty() && whyNot.empty()))
		__builtin_trap();
	if (status != B_OK && whyNot.empty())
		__builtin_trap();
	return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool registered = (RegisterDataModelClasses(), true);
	(void)registered;
	message_format::gCheckHeaderChecksum = false;
	if (size < 2)
		return 0;
	const size_t length = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 2);
	static MemoryFile file;
	const entry_ref ref = file.Fill(data + 2 + length, size - 2 - length);

	BMessage refs;
	if (refs.Unflatten(data + 2, length) != B_OK)
		refs.MakeEmpty();
	refs.RemoveName("refs");
	refs.AddRef("refs", &ref);
	IsDataFileReference(refs);
	int fd = open(ref.Path().c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		__builtin_trap();
	ReadChecked(fd, refs);

	struct stat info;
	if (fstat(fd, &info) != 0)
		__builtin_trap();
	BMessage sent;
	MakeFileReference(ref, info, &sent);
	ReadChecked(fd, sent);
	info.st_size++;
	MakeFileReference(ref, info, &sent);
	if (ReadChecked(fd, sent) == B_OK)
		__builtin_trap();
	close(fd);
	return 0;
}
