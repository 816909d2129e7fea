// The importer's version-2 data file: the table's sets built by the version-2
// data model, written under a temporary name beside the target and renamed
// once complete, so a failure leaves no file behind.
#include "DataFileOutput.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "BNodeInfo.h"
#include "DataCache.h"
#include "QVData.h"
#include "QVDataFile.h"
#include "TableSets.h"
#include "TemporaryFile.h"
#include "ToolInput.h"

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
                   const std::vector<std::unique_ptr<QVData>>& sets)
{
	if (sets.size() > size_t(QVDataFile::kMaxSets)) {
		ImportError(out + ": " + std::to_string(sets.size()) + " sets, more than the " +
		            std::to_string(int(QVDataFile::kMaxSets)) + " a version-2 data file holds");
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
	ImportError(out + ": cannot be written: " + strerror_status(status));
	return false;
}

} // namespace

bool WriteDataFile(const SImportCommand& command, const STable& table, const SImportPlan& plan)
{
	std::vector<std::string> notes;
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, &notes);
	ReportNotes(command, notes);
	TemporaryFile file(command.out);
	return WriteSetsFile(command.out, file, sets);
}

bool WriteCachedDataFile(const SImportCommand& command, const STable& table,
                         const SImportPlan& plan, std::string* path)
{
	std::string folder, whyNot;
	if (DataCacheFolder(&folder, &whyNot) != B_OK) {
		ImportError(InputName(command.table) + ": the sets cannot be sent: " + whyNot);
		return false;
	}
	RemoveUnusedCacheFiles(folder, time(nullptr));
	// The notes were given as the sets to send were built.
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, nullptr);
	*path = NewCacheFilePath(folder);
	{
		TemporaryFile file(folder, 0600);
		if (!WriteSetsFile(*path, file, sets))
			return false;
	}
	// Held until the program ends, when the receivers hold it themselves.
	if (HoldFile(*path) < 0) {
		ImportError(*path + ": cannot be opened: " + strerror(errno));
		return false;
	}
	return true;
}
