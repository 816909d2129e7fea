// The importers' command line and reading.
#include "ImportCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: qvimport [--x COL] [--y COL] [--by COL] [--label COL] [--name NAME]\n"
    "                [--skip-bad] [--send freqchart|fitchart|both] [--out FILE] TABLE\n"
    "  COL is a column's name or its number from 1. --out writes a freqchart\n"
    "  document (.qvdist), a fitchart document (.qvregr) or a version-2 data\n"
    "  file (.qvd2).\n";

bool EndsWith(const std::string& text, const char* end)
{
	size_t length = strlen(end);
	return text.size() > length && text.compare(text.size() - length, length, end) == 0;
}

bool SetOutput(SImportCommand* command)
{
	if (EndsWith(command->out, ".qvdist"))
		command->output = kOutputDistribution;
	else if (EndsWith(command->out, ".qvregr"))
		command->output = kOutputRegression;
	else if (EndsWith(command->out, ".qvd2"))
		command->output = kOutputVersion2;
	else {
		ImportError(command->out + ": the output's name must end in .qvdist, .qvregr or .qvd2");
		return false;
	}
	return true;
}

// The option's value, or nullptr when an option takes one and none follows.
std::string* OptionValue(const std::string& option, SImportCommand* command)
{
	if (option == "--x")
		return &command->choice.x;
	if (option == "--y")
		return &command->choice.y;
	if (option == "--by")
		return &command->choice.by;
	if (option == "--label")
		return &command->choice.label;
	if (option == "--name")
		return &command->choice.name;
	if (option == "--send")
		return &command->send;
	if (option == "--out")
		return &command->out;
	return nullptr;
}

bool ReadWholeFile(const std::string& path, std::string* bytes)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	struct stat info
	{
	};
	if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
		std::string why = fd < 0 ? strerror(errno) : "not a file";
		if (fd >= 0)
			close(fd);
		ImportError(path + ": cannot be read: " + why);
		return false;
	}
	bytes->resize(size_t(info.st_size));
	size_t done = 0;
	while (done < bytes->size()) {
		ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		done += size_t(got);
	}
	close(fd);
	bytes->resize(done);
	return true;
}

} // namespace

int RunImportProgram(int (*run)(int, char**), int argc, char** argv)
{
	try {
		return run(argc, argv);
	} catch (const std::exception& error) {
		ImportError(std::string("stopped: ") + error.what());
	} catch (...) {
		ImportError("stopped by an unexpected error");
	}
	return 1;
}

void ImportError(const std::string& text)
{
	fprintf(stderr, "qvimport: %s\n", text.c_str());
}

int ParseImportCommand(int argc, char** argv, SImportCommand* command)
{
	for (int i = 1; i < argc; i++) {
		std::string argument = argv[i];
		command->arguments.push_back(argument);
		if (argument == "--help") {
			fputs(kUsage, stdout);
			return 0;
		}
		if (argument == "--skip-bad") {
			command->badRows = kSkipBadRows;
			continue;
		}
		std::string* value = OptionValue(argument, command);
		if (value != nullptr && i + 1 < argc) {
			*value = argv[++i];
			command->arguments.push_back(*value);
			continue;
		}
		if (value != nullptr || (argument.size() > 1 && argument[0] == '-') ||
		    !command->table.empty()) {
			ImportError(value != nullptr ? argument + " needs a value"
			                             : "unknown argument " + argument);
			fputs(kUsage, stderr);
			return 1;
		}
		command->table = argument;
	}
	if (command->table.empty()) {
		fputs(kUsage, stderr);
		return 1;
	}
	if (!command->send.empty() && command->send != "freqchart" && command->send != "fitchart" &&
	    command->send != "both") {
		ImportError("--send takes freqchart, fitchart or both, not " + command->send);
		return 1;
	}
	if (!command->out.empty() && !SetOutput(command))
		return 1;
	return -1;
}

bool ReadImport(const SImportCommand& command, EImportMessages messages, STable* table,
                SImportPlan* plan)
{
	bool quiet = messages == kQuietMessages;
	std::string bytes;
	if (!ReadWholeFile(command.table, &bytes))
		return false;
	STableError error;
	if (!ParseTable(bytes.data(), bytes.size(), command.badRows, table, &error)) {
		if (!quiet)
			ImportError(FormatTableError(command.table, *table, error));
		return false;
	}
	std::vector<std::string> notes;
	std::string whyNot;
	if (!PlanImport(*table, command.choice, command.table, plan, &notes, &whyNot)) {
		if (!quiet)
			ImportError(command.table + ": " + whyNot);
		return false;
	}
	if (quiet)
		return true;
	std::vector<std::string> tableNotes = DescribeTableNotes(*table);
	notes.insert(notes.end(), tableNotes.begin(), tableNotes.end());
	ReportNotes(command, notes);
	return true;
}

void ReportNotes(const SImportCommand& command, const std::vector<std::string>& notes)
{
	for (const std::string& note : notes)
		ImportError(command.table + ": " + note);
}

void ReportSkippedRows(const SImportCommand& command, const STable& table)
{
	if (table.skippedRows > 0)
		ImportError(command.table + ": " + std::to_string(table.skippedRows) +
		            (table.skippedRows == 1 ? " bad row" : " bad rows") + " skipped");
}

void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
	size_t slash = path.find_last_of('/');
	*folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
	*name = slash == std::string::npos ? path : path.substr(slash + 1);
}
