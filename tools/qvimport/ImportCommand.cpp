// The importers' command line and reading.
#include "ImportCommand.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "CommandLine.h"
#include "ToolInput.h"

namespace {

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

int ParseImportCommand(const char* program, int argc, char** argv, SImportCommand* command)
{
	CommandLine line(program, "Turns a table of text (CSV, TSV, or columns separated by spaces) "
	                          "into data sets, hands them to freqchart and fitchart, or writes "
	                          "them as a plot document or a version-2 data file.");
	CLI::App& options = line.Options();
	options.footer("COL is a column's name from the header or its number from 1.");
	SImportChoice& choice = command->choice;
	options
	    .add_option("--x", choice.x, "the column plotted as X; else the first column of numbers")
	    ->type_name("COL");
	options
	    .add_option("--y", choice.y,
	                "the column fitchart plots as Y; else the next column of "
	                "numbers")
	    ->type_name("COL");
	options.add_option("--by", choice.by, "one set per value of this column")->type_name("COL");
	options.add_option("--label", choice.label, "the column whose cells name the records")
	    ->type_name("COL");
	options.add_option("--name", choice.name, "the set's name; else the file's name")
	    ->type_name("NAME");
	options
	    .add_option("--send", command->send,
	                "hands the sets to every running plotter of that "
	                "kind, or starts one with them")
	    ->type_name("freqchart|fitchart|both");
	options
	    .add_option("--out", command->out,
	                "writes a freqchart document (.qvdist), a fitchart "
	                "document (.qvregr) or a version-2 data file (.qvd2)")
	    ->type_name("FILE");
	bool skipBad = false;
	options.add_flag("--skip-bad", skipBad, "skips malformed rows and says at the end how many");
	options.add_option("TABLE", command->table, "the table read; - reads standard input")
	    ->required();
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	command->badRows = skipBad ? kSkipBadRows : kStopAtBadRow;
	if (!command->send.empty() && command->send != "freqchart" && command->send != "fitchart" &&
	    command->send != "both")
		return line.Refuse("--send takes freqchart, fitchart or both, not " + command->send);
	if (!command->out.empty() && !SetOutput(command))
		return 1;
	return -1;
}

bool ReadImport(const SImportCommand& command, EImportMessages messages, STable* table,
                SImportPlan* plan)
{
	bool quiet = messages == kQuietMessages;
	const std::string name = InputName(command.table);
	ByteBuffer bytes;
	std::string whyNot;
	if (!ReadInput(command.table, &bytes, &whyNot)) {
		ImportError(name + ": cannot be read: " + whyNot);
		return false;
	}
	STableError error;
	if (!ParseTable(bytes.data(), bytes.size(), command.badRows, table, &error)) {
		if (!quiet)
			ImportError(FormatTableError(name, *table, error));
		return false;
	}
	std::vector<std::string> notes;
	if (!PlanImport(*table, command.choice, name, plan, &notes, &whyNot)) {
		if (!quiet)
			ImportError(name + ": " + whyNot);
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
		ImportError(InputName(command.table) + ": " + note);
}

void ReportSkippedRows(const SImportCommand& command, const STable& table)
{
	if (table.skippedRows > 0)
		ImportError(InputName(command.table) + ": " + std::to_string(table.skippedRows) +
		            (table.skippedRows == 1 ? " bad row" : " bad rows") + " skipped");
}

void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
	size_t slash = path.find_last_of('/');
	*folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
	*name = slash == std::string::npos ? path : path.substr(slash + 1);
}
