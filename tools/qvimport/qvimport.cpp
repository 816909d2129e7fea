// qvimport: turns a table of text (CSV, TSV, or columns separated by spaces)
// into data sets, hands them to freqchart and fitchart, or writes them as a
// plot document or a version-2 data file. See `qvimport --help`.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BRoster.h"
#include "BroadcastToClients.h"
#include "DataModel.h"
#include "ImportCommand.h"
#include "MessageFrame.h"
#include "OS.h"
#include "PlotDocument.h"
#include "QVData.h"
#include "SuiteProtocol.h"
#include "TableSets.h"
#include "ToolInput.h"

extern char** environ;

namespace {

// The plot documents as the two plotters save them.
const SPlotProgram kDistributionDocument = {"application/x-ruvazoze-native", kFreqchartSignature,
                                            "", ""};
const SPlotProgram kRegressionDocument = {"application/x-zoziraze-native", kFitchartSignature, "",
                                          ""};

const char kVersion2Program[] = "qvimport-v2";

// The version-2 writer beside this program, else on PATH.
std::string Version2Program()
{
	std::string self = executable_path();
	if (!self.empty()) {
		std::string path = self.substr(0, self.find_last_of('/') + 1) + kVersion2Program;
		if (access(path.c_str(), X_OK) == 0)
			return path;
	}
	return kVersion2Program;
}

// Runs the version-2 writer on the same command line but --send; it prints its
// own messages.
int WriteVersion2(const SImportCommand& command)
{
	std::vector<std::string> arguments = {Version2Program()};
	for (size_t i = 0; i < command.arguments.size(); i++) {
		if (command.arguments[i] == "--send")
			i++;
		else if (command.arguments[i].rfind("--send=", 0) != 0)
			arguments.push_back(command.arguments[i]);
	}
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	pid_t pid;
	if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
		ImportError(std::string("cannot run ") + kVersion2Program + " to write " + command.out);
		return 1;
	}
	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Standard input read by both the version-2 writer and this program: it is
// read once into memory, which becomes this program's standard input and the
// writer's; ReplayStandardInput rewinds it for this program's own reading.
bool HoldStandardInput()
{
	ByteBuffer bytes;
	std::string whyNot;
	if (!ReadInput("-", &bytes, &whyNot)) {
		ImportError("standard input: cannot be read: " + whyNot);
		return false;
	}
	int fd = memfd_create("qvimport-input", MFD_CLOEXEC);
	size_t done = 0;
	while (fd >= 0 && done < bytes.size()) {
		ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
		if (wrote < 0 && errno == EINTR)
			continue;
		if (wrote <= 0)
			break;
		done += size_t(wrote);
	}
	bool held = fd >= 0 && done == bytes.size() && lseek(fd, 0, SEEK_SET) == 0 &&
	            dup2(fd, STDIN_FILENO) == STDIN_FILENO;
	if (!held)
		ImportError(std::string("standard input: cannot be held for ") + kVersion2Program + ": " +
		            strerror(errno));
	if (fd >= 0)
		close(fd);
	return held;
}

bool ReplayStandardInput()
{
	if (lseek(STDIN_FILENO, 0, SEEK_SET) == 0)
		return true;
	ImportError(std::string("standard input: cannot be read again: ") + strerror(errno));
	return false;
}

bool SaveDistributionOrRegression(const SImportCommand& command, const BMessage& sets)
{
	const SPlotProgram& program =
	    command.output == kOutputDistribution ? kDistributionDocument : kRegressionDocument;
	std::string folder, name;
	SplitPath(command.out, &folder, &name);
	status_t status = SaveDocument(folder.c_str(), name.c_str(), sets, program);
	if (status == B_OK)
		return true;
	ImportError(command.out + ": cannot be written: " + strerror_status(status));
	return false;
}

// To every running instance of the plotter, as a broadcast reaches them; the
// plotters launch one instance per call, so only when none runs is one started.
bool Send(const char* signature, const char* program, const BMessage* sets)
{
	if (be_roster->IsRunning(signature)) {
		std::vector<BroadcastFailure> failures = BroadcastToClients(signature, {sets});
		for (const BroadcastFailure& failure : failures) {
			const char* what = failure.status == B_DELIVERED_LATE ? "the sets came late to "
			                                                      : "cannot hand the sets to ";
			ImportError(what + std::string(program) + " (team " + std::to_string(failure.team) +
			            "): " + strerror_status(failure.status));
		}
		return failures.empty();
	}
	status_t status = be_roster->Launch(signature, sets);
	if (status == B_OK)
		return true;
	ImportError(std::string("cannot start ") + program +
	            " with the sets: " + strerror_status(status));
	return false;
}

// A message larger than one between programs may be is not sent in part.
bool SendAll(const SImportCommand& command, const BMessage* sets)
{
	const std::string& plotter = command.send;
	uint64 size = uint64(sets->FlattenedSize());
	if (size > MessageFrame::kMaxMessageSize) {
		ImportError(command.table + ": the sets cannot be sent: " +
		            MessageTooBig(size, MessageFrame::kMaxMessageSize));
		return false;
	}
	std::string folder, whyNot;
	if (BRoster::RosterDirectory(&folder, &whyNot) != B_OK) {
		ImportError(whyNot);
		return false;
	}
	bool sent = true;
	if (plotter != "fitchart")
		sent = Send(kFreqchartSignature, "freqchart", sets);
	if (plotter != "freqchart")
		sent = Send(kFitchartSignature, "fitchart", sets) && sent;
	return sent;
}

void PrintSets(const std::vector<std::unique_ptr<QVData>>& sets)
{
	for (const auto& set : sets) {
		BString title;
		set->MakeTitleString(&title, false);
		printf("%s: %ld records, %s\n", set->SetName(), set->NumRecords(), title.String());
	}
}

int Run(int argc, char** argv)
{
	SImportCommand command;
	int status = ParseImportCommand("qvimport", argc, argv, &command);
	if (status >= 0)
		return status;
	EImportMessages messages = kPrintMessages;
	if (command.output == kOutputVersion2) {
		bool twice = IsStandardInput(command.table) && !command.send.empty();
		if (twice && !HoldStandardInput())
			return 1;
		status = WriteVersion2(command);
		if (status != 0 || command.send.empty())
			return status;
		if (twice && !ReplayStandardInput())
			return 1;
		messages = kQuietMessages;
	}
	STable table;
	SImportPlan plan;
	if (!ReadImport(command, messages, &table, &plan))
		return 1;
	std::vector<std::string> notes;
	std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, &notes);
	if (messages == kPrintMessages)
		ReportNotes(command, notes);
	BMessage message;
	std::string whyNot;
	if (ArchiveDataSets(sets, &message, &whyNot) != B_OK) {
		// Nothing is written or sent: the message would not hold the sets.
		ImportError(command.out.empty() ? command.table + ": the sets cannot be sent: " + whyNot
		                                : command.out + ": cannot be written: " + whyNot);
		return 1;
	}
	bool done = true;
	if (command.output == kOutputDistribution || command.output == kOutputRegression)
		done = SaveDistributionOrRegression(command, message);
	if (done && !command.send.empty())
		done = SendAll(command, &message);
	if (messages == kPrintMessages) {
		PrintSets(sets);
		ReportSkippedRows(command, table);
	}
	return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
	return RunImportProgram(Run, argc, argv);
}
