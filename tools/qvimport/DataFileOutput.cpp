// The importer's version-2 data file: the table's sets built by the version-2
// data model, written under a temporary name beside the target and renamed
// once complete, so a failure leaves no file behind.
#include "tools/qvimport/DataFileOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/DataCache.h"
#include "platform/storage/TemporaryFile.h"
#include "tools/common/ToolInput.h"
#include "tools/qvimport/TableSets.h"

namespace {

status_t WriteSets(const std::string& path, const std::vector<std::unique_ptr<QVData>>& sets)
{
	QVDataFile file(path.c_str());
	status_t status = file.BFile::InitCheck();
	if (status != B_OK)
		return status;
	status = file.Clear();
	for (size_t i = 0; status == B_OK && i < sets.size(); i++)
		status = file.AddData(sets[i].get(), true);
	return status;
}

// The data reaches the disk before the name does; the type is an attribute
// the file system may not keep, and the file's magic types it then.
bool WriteSetsFile(const std::string& out, TemporaryFile& file,
                   const std::vector<std::unique_ptr<QVData>>& sets, std::string* whyNot)
{
	if (sets.size() > size_t(QVDataFile::kMaxSets)) {
		*whyNot = out + ": " + std::to_string(sets.size()) + " sets, more than the " +
		          std::to_string(int(QVDataFile::kMaxSets)) + " a version-2 data file holds";
		return false;
	}
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = WriteSets(file.Path(), sets);
	if (status == B_OK)
		status = file.Finish();
	if (status == B_OK) {
		BNode node(file.Path().c_str());
		BNodeInfo info(&node);
		info.SetType(kDataFileType);
		status = file.Target().empty() ? file.Replace(out) : file.Replace();
	}
	if (status == B_OK)
		return true;
	*whyNot = out + ": cannot be written: " + strerror_status(status);
	return false;
}

int64 FirstKey(const std::vector<std::unique_ptr<QVData>>& sets)
{
	int64 first = INT64_MAX;
	for (const auto& set : sets)
		for (long i = 0; i < set->NumRecords(); i++)
			first = std::min(first, set->DataRecord(i)->Key());
	return first;
}

} // namespace

bool WriteDataFile(const SImportCommand& command, const STable& table, const SImportPlan& plan)
{
	std::vector<std::string> notes;
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, &notes);
	ReportNotes(command, notes);
	TemporaryFile file(command.out);
	std::string whyNot;
	if (WriteSetsFile(command.out, file, sets, &whyNot))
		return true;
	ImportError(whyNot);
	return false;
}

status_t WriteCachedSets(const STable& table, const SImportPlan& plan, std::string* path,
                         int64* firstKey, std::string* whyNot)
{
	std::string folder;
	status_t status = DataCacheFolder(&folder, whyNot);
	if (status != B_OK)
		return status;
	RemoveUnusedCacheFiles(folder, time(nullptr));
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, nullptr);
	*firstKey = FirstKey(sets);
	*path = NewCacheFilePath(folder);
	{
		TemporaryFile file(folder, 0600);
		if (!WriteSetsFile(*path, file, sets, whyNot))
			return B_ERROR;
	}
	// Held until the program ends, when the receivers hold it themselves.
	if (HoldFile(*path) < 0) {
		*whyNot = *path + ": cannot be opened: " + strerror(errno);
		return B_ERROR;
	}
	return B_OK;
}
