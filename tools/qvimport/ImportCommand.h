// The importer's command line, reading the table and choosing its fields, and
// the messages it prints.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/SetsByReference.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableSource.h"
#include "tools/qvimport/TableText.h"

enum EImportOutput
{
	kOutputNone,
	kOutputDistribution,
	kOutputRegression,
	kOutputVersion2,
};

struct SImportCommand
{
	// The table read, as messages name it: a file's path, "-" for standard
	// input, or a database's parameters without its password.
	std::string table;
	// What is read: the table of text or statistics file `table` names, or a
	// query on a database.
	STableSource source;
	SImportChoice choice;
	EBadRows badRows = kStopAtBadRow;
	// No progress line, even on a terminal.
	bool quiet = false;
	// "freqchart", "fitchart" or "both"; empty for none.
	std::string send;
	std::string out;
	EImportOutput output = kOutputNone;
	// Sets whose message would pass this many bytes are sent as a reference
	// to a version-2 data file.
	uint64 referenceSize = kDefaultReferenceSize;
};

// -1 to go on, else the exit status: 0 after --help or --version, 1 after a
// line on what is wrong. `program` names the program in its help.
int ParseImportCommand(const char* program, int argc, char** argv, SImportCommand* command);

enum EImportMessages
{
	kPrintMessages,
	// For a second reading of a table whose messages were printed already.
	kQuietMessages,
};

// Reads the table and plans its sets; false after one line on stderr. The
// notes about left-out columns are printed as they are found.
bool ReadImport(const SImportCommand& command, EImportMessages messages, STable* table,
                SImportPlan* plan);

// One line for each note, "qvimport: TABLE: note".
void ReportNotes(const SImportCommand& command, const std::vector<std::string>& notes);

// The line about skipped rows, when rows were skipped.
void ReportSkippedRows(const SImportCommand& command, const STable& table);

// Runs `run`; running out of memory throws, and the program says so in one
// line instead of aborting.
int RunImportProgram(int (*run)(int, char**), int argc, char** argv);

// One line on stderr, "qvimport: …".
void ImportError(const std::string& text);

// The folder and file name of a path.
void SplitPath(const std::string& path, std::string* folder, std::string* name);
