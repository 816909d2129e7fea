// A plot document on any bytes, read as the plotters' file side reads it: the
// whole file as one message, its data sets rebuilt up to the first entry that
// is none; and the same message as a program sends it, where such entries are
// passed over. The sets archive and read back as the same sets.
#include <cstdint>
#include <memory>
#include <vector>

#include "DataModel.h"
#include "MemoryFile.h"
#include "MessageFormat.h"
#include "PlotDataSets.h"
#include "PlotDocument.h"
#include "QVData.h"

namespace {

void CheckRoundTrip(const std::vector<std::unique_ptr<QVData>>& sets)
{
	std::vector<const QVData*> shown;
	for (const std::unique_ptr<QVData>& set : sets)
		shown.push_back(set.get());
	BMessage archive;
	std::string whyNot;
	if (ArchiveDataSets(shown, &archive, &whyNot) != B_OK)
		__builtin_trap();
	std::vector<std::unique_ptr<QVData>> again = DataSetsOf(archive, kStopAtUnknown);
	if (again.size() != sets.size())
		__builtin_trap();
	for (size_t i = 0; i < sets.size(); i++) {
		if (again[i]->NumRecords() != sets[i]->NumRecords() ||
		    again[i]->NumFields() != sets[i]->NumFields())
			__builtin_trap();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool registered = (RegisterDataModelClasses(), true);
	(void)registered;
	message_format::gCheckHeaderChecksum = false;
	static MemoryFile file;
	BMessage document;
	if (ReadDocument(file.Fill(data, size), &document) != B_OK)
		return 0;
	std::vector<std::unique_ptr<QVData>> opened = DataSetsOf(document, kStopAtUnknown);
	std::vector<std::unique_ptr<QVData>> received = DataSetsOf(document, kSkipUnknown);
	if (received.size() < opened.size())
		__builtin_trap();
	CheckRoundTrip(opened);
	return 0;
}
