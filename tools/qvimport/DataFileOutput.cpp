// The importer's version-2 data file: the table's sets built by the version-2
// data model, written under a temporary name beside the target and renamed
// once complete, so a failure leaves no file behind.
#include "DataFileOutput.h"

#include <memory>
#include <string>

#include "BNodeInfo.h"
#include "QVData.h"
#include "QVDataFile.h"
#include "TableSets.h"
#include "TemporaryFile.h"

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
bool WriteSetsFile(const std::string& out, const std::vector<std::unique_ptr<QVData>>& sets)
{
	if (sets.size() > size_t(QVDataFile::kMaxSets)) {
		ImportError(out + ": " + std::to_string(sets.size()) + " sets, more than the " +
		            std::to_string(int(QVDataFile::kMaxSets)) + " a version-2 data file holds");
		return false;
	}
	TemporaryFile file(out);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = WriteSets(file.Path(), sets);
	if (status == B_OK)
		status = file.Finish();
	if (status == B_OK) {
		BNode node(file.Path().c_str());
		BNodeInfo info(&node);
		info.SetType(kDataFileType);
		status = file.Replace();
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
	return WriteSetsFile(command.out, sets);
}
