// qvimport-v2: the importer's writer of version-2 data files, which qvimport
// runs for an output named *.qvd2: the same command line, read with the
// version-2 data model. The file is written under a temporary name beside the
// target and renamed once complete, so a failure leaves no file behind.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "BNodeInfo.h"
#include "ImportCommand.h"
#include "QVData.h"
#include "QVDataFile.h"
#include "TableSets.h"

namespace {

const char kVersion2Type[] = "application/x-quorvel.V2";

status_t WriteSets(const std::string& path, const std::vector<std::unique_ptr<QVData>>& sets)
{
	QVDataFile file(path.c_str());
	status_t status = file.BFile::InitCheck();
	if (status != B_OK)
		return status;
	file.Clear();
	for (const auto& set : sets) {
		status = file.AddData(set.get(), true);
		if (status != B_OK)
			return status < 0 ? status : B_IO_ERROR;
	}
	return B_OK;
}

// The data reaches the disk before the name does; the type is an attribute
// the file system may not keep, and the file's magic types it then.
status_t FinishFile(const std::string& path)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0 || fsync(fd) != 0) {
		status_t status = errno != 0 ? -errno : B_IO_ERROR;
		if (fd >= 0)
			close(fd);
		return status;
	}
	close(fd);
	BNode node(path.c_str());
	BNodeInfo info(&node);
	info.SetType(kVersion2Type);
	return B_OK;
}

bool WriteDataFile(const std::string& out, const std::vector<std::unique_ptr<QVData>>& sets)
{
	if (sets.size() > size_t(QVDataFile::kMaxSets)) {
		ImportError(out + ": " + std::to_string(sets.size()) + " sets, more than the " +
		            std::to_string(int(QVDataFile::kMaxSets)) + " a version-2 data file holds");
		return false;
	}
	std::string folder, name;
	SplitPath(out, &folder, &name);
	std::string temporary = folder + "/." + name + ".XXXXXX";
	int fd = mkstemp(temporary.data());
	if (fd < 0) {
		ImportError(out + ": cannot be written: " + strerror(errno));
		return false;
	}
	// A new file as any other program makes it, not the private one mkstemp gives.
	mode_t mask = umask(0);
	umask(mask);
	fchmod(fd, 0666 & ~mask);
	close(fd);
	status_t status = WriteSets(temporary, sets);
	if (status == B_OK)
		status = FinishFile(temporary);
	if (status == B_OK && rename(temporary.c_str(), out.c_str()) != 0)
		status = -errno;
	if (status == B_OK)
		return true;
	unlink(temporary.c_str());
	ImportError(out + ": cannot be written: " + strerror_status(status));
	return false;
}

int Run(int argc, char** argv)
{
	SImportCommand command;
	int status = ParseImportCommand("qvimport-v2", argc, argv, &command);
	if (status >= 0)
		return status;
	if (command.output != kOutputVersion2) {
		ImportError("qvimport-v2 writes only version-2 data files (.qvd2)");
		return 1;
	}
	STable table;
	SImportPlan plan;
	if (!ReadImport(command, kPrintMessages, &table, &plan))
		return 1;
	std::vector<std::string> notes;
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, &notes);
	ReportNotes(command, notes);
	if (!WriteDataFile(command.out, sets))
		return 1;
	ReportSkippedRows(command, table);
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	return RunImportProgram(Run, argc, argv);
}
