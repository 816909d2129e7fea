// A plot document on any bytes, read as the plotters' file side reads it: the
// whole file as one message (a version-2 data file as the document of its
// sets), its data sets rebuilt up to the first entry that is none; and the
// same message as a program sends it, where such entries are passed over. The
// sets archive and read back as the same sets. A document opens in silence
// exactly when its sets took all it held: an entry that is no set, or a
// record archive a set did not take, is told (a wrong success otherwise), and
// nothing is told of a document taken whole.
#include <cstdint>
#include <memory>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "fuzz/common/MemoryFile.h"
#include "platform/support/MessageFormat.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "services/broadcast/SuiteProtocol.h"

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

// The record archives of a set's archive, which its set must take.
int32 RecordArchives(const BMessage& archive)
{
	int32 count = 0;
	BMessage record;
	for (int32 i = 0; archive.FindMessage("qvrecs", i, &record) == B_OK; i++)
		count += validate_instantiation(&record, "QVDataRec") ? 1 : 0;
	return count;
}

// Every "qvdataset" entry became a set that took every record archive.
bool TakenWhole(const BMessage& document, const std::vector<std::unique_ptr<QVData>>& sets)
{
	type_code type;
	int32 entries = 0;
	if (document.GetInfo(kDataSetField, &type, &entries) != B_OK || type != B_MESSAGE_TYPE)
		return true;
	if (sets.size() != size_t(entries))
		return false;
	BMessage archive;
	for (int32 i = 0; i < entries; i++) {
		if (document.FindMessage(kDataSetField, i, &archive) != B_OK ||
		    sets[size_t(i)]->NumRecords() != RecordArchives(archive))
			return false;
	}
	return true;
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
	std::vector<std::string> damage;
	std::vector<std::unique_ptr<QVData>> opened = DataSetsOf(document, kStopAtUnknown, &damage);
	if (TakenWhole(document, opened) != damage.empty())
		__builtin_trap();
	std::vector<std::unique_ptr<QVData>> received = DataSetsOf(document, kSkipUnknown);
	if (received.size() < opened.size())
		__builtin_trap();
	CheckRoundTrip(opened);
	return 0;
}
