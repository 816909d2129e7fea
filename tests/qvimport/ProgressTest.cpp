// qvimport's progress line: on a terminal (a pseudo-terminal the test holds)
// the real program rewrites one line on stderr while it reads and writes,
// takes it away before each message and at its end, and --quiet turns it
// off; through a pipe stderr holds its messages alone.
#include <cerrno>
#include <pty.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/TempFolder.h"
#include "tests/qvimport/ImportRun.h"
#include "tools/qvimport/ImportProgress.h"

namespace {

// Runs qvimport with a terminal for its stdin, stdout and stderr: its exit
// status and all it wrote there.
SRun ImportOnTerminal(std::vector<std::string> arguments)
{
	arguments.insert(arguments.begin(), QV_BINARY_DIR "/tools/qvimport/qvimport");
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	SRun run;
	int terminal = -1;
	pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
	if (child == 0) {
		execv(argv[0], argv.data());
		_exit(127);
	}
	if (child < 0)
		return run;
	char buffer[4096];
	for (;;) {
		ssize_t got = read(terminal, buffer, sizeof(buffer));
		if (got > 0)
			run.errors.append(buffer, size_t(got));
		else if (got < 0 && errno == EINTR)
			continue;
		else
			break;
	}
	close(terminal);
	int status = 0;
	waitpid(child, &status, 0);
	run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

// What the terminal shows once the progress lines are gone, with its line
// ends as a file's.
std::string WithoutProgress(const std::string& shown)
{
	static const std::regex kProgress("\rqvimport: (reading|writing) [^\r\n]*?\x1b\\[K|\r\x1b\\[K");
	std::string text = std::regex_replace(shown, kProgress, "");
	return std::regex_replace(text, std::regex("\r\n"), "\n");
}

// A table of a few megabytes, read in pieces on several threads, with a
// missing value for a note.
std::string Table()
{
	std::string text = "x,y\n1,NA\n";
	for (int row = 0; row < 300000; row++)
		text += std::to_string(row) + "," + std::to_string(row % 97) + "\n";
	return text;
}

} // namespace

TEST(ProgressTest, ATerminalShowsOneLineRewrittenAndQuietOrAPipeNone)
{
	TempFolder folder;
	const std::string table = folder / "big.csv";
	const std::string out = folder / "big.qvd2";
	ASSERT_TRUE(WriteFile(table, Table()));
	const std::string note =
	    "qvimport: " + table + ": column 2 (\"y\"): 1 cell taken as missing: 1 \"NA\"\n";

	SRun piped = Import({"--out", out, table});
	EXPECT_EQ(piped.status, 0);
	EXPECT_EQ(piped.errors, note);

	SRun shown = ImportOnTerminal({"--out", out, table});
	EXPECT_EQ(shown.status, 0);
	for (const std::string& line :
	     {"\rqvimport: reading " + table + ": ", "\rqvimport: writing " + out + ": "})
		EXPECT_NE(shown.errors.find(line), std::string::npos) << line << " in\n" << shown.errors;
	EXPECT_NE(shown.errors.find(" of 300,001 rows"), std::string::npos) << shown.errors;
	// The line goes before the note and at the end, so the note stands alone.
	EXPECT_EQ(WithoutProgress(shown.errors), note) << shown.errors;
	EXPECT_EQ(shown.errors.substr(shown.errors.size() - 4), "\r\x1b[K");

	SRun quiet = ImportOnTerminal({"--quiet", "--out", out, table});
	EXPECT_EQ(quiet.status, 0);
	EXPECT_EQ(quiet.errors,
	          "qvimport: " + table + ": column 2 (\"y\"): 1 cell taken as missing: 1 \"NA\"\r\n");
}

// The line's figures: the rows (of how many, when known), the speed once
// bytes were done, and the time left at that speed.
TEST(ProgressTest, TheLineGivesRowsSpeedAndTimeLeft)
{
	const struct
	{
		uint64 bytes, rows, totalBytes, totalRows;
		double seconds;
		const char* line;
	} cases[] = {
	    {0, 0, 1000000, 0, 0.1, "reading t.csv: 0 rows"},
	    {5000000, 1234567, 20000000, 0, 0.5,
	     "reading t.csv: 1,234,567 rows, 10.0 MB/s, 1.5 s left"},
	    {20000000, 10000000, 20000000, 10000000, 2,
	     "reading t.csv: 10,000,000 of 10,000,000 rows, 10.0 MB/s"},
	    {999, 999, 0, 1000, 1, "reading t.csv: 999 of 1,000 rows, 0.0 MB/s"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(DescribeProgress("reading", "t.csv", c.bytes, c.rows, c.totalBytes, c.totalRows,
		                           c.seconds),
		          c.line);
}
