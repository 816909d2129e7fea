// Each program and tool asked for its help, its version and an option nobody
// knows: help and version on stdout with exit status 0, and nothing else done
// (no window on a display that is not there, no entry in the roster); the
// unknown option one line on stderr and exit status 1.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"

namespace {

struct SProgram
{
	const char* name;
	const char* path;
};

const SProgram kPrograms[] = {
    {"freqchart", "/freqchart/freqchart"},
    {"fitchart", "/fitchart/fitchart"},
    {"markdesk", "/markdesk/markdesk"},
    {"upgrader", "/upgrader/upgrader"},
    {"qvimport", "/tools/qvimport/qvimport"},
    {"qvsend", "/tools/qvsend/qvsend"},
    {"qvmsg", "/tools/qvmsg/qvmsg"},
    {"qvstats", "/tools/qvstats/qvstats"},
    {"qvshot", "/tools/qvshot/qvshot"},
    // The build's own.
    {"mkimages", "/tools/mkimages/mkimages"},
    {"example_archive", "/tools/example_archive/example_archive"},
    {"iconsizes", "/share/iconsizes"},
    {"freqchart_pictures", "/tools/plotpictures/freqchart_pictures"},
    {"fitchart_pictures", "/tools/plotpictures/fitchart_pictures"},
};

class CommandLineTest : public ::testing::Test
{
protected:
	struct SRun
	{
		int status;
		std::string output;
		std::string errors;
	};
	SRun Run(const SProgram& program, const std::string& argument)
	{
		SRun run;
		run.status = RunProgram({std::string(QV_BINARY_DIR) + program.path, argument}, &run.errors,
		                        &run.output);
		return run;
	}

	PrivateUserFolders user;
	// A display that is not there: a program that opened a window would fail.
	ScopedVariable display{"DISPLAY", ":9999"};
};

TEST_F(CommandLineTest, HelpAndVersionGoToStdoutAndEndTheProgram)
{
	for (const SProgram& program : kPrograms) {
		SCOPED_TRACE(program.name);
		const std::string name = program.name;
		for (const char* help : {"--help", "-h"}) {
			SRun run = Run(program, help);
			EXPECT_EQ(run.status, 0) << help << ": " << run.errors;
			EXPECT_NE(run.output.find("Usage: " + name + " "), std::string::npos) << run.output;
			EXPECT_NE(run.output.find("--version"), std::string::npos) << run.output;
			EXPECT_EQ(run.errors, "") << help;
		}
		SRun version = Run(program, "--version");
		EXPECT_EQ(version.status, 0) << version.errors;
		EXPECT_EQ(version.output, name + " " + QV_VERSION + "\n");
		EXPECT_EQ(version.errors, "");
		EXPECT_EQ(EntriesIn(user.RosterFolder()), std::vector<std::string>{}) << "registered";
	}
}

TEST_F(CommandLineTest, AnUnknownOptionIsOneLineAndExitStatusOne)
{
	for (const SProgram& program : kPrograms) {
		SCOPED_TRACE(program.name);
		const std::string name = program.name;
		SRun run = Run(program, "--colour");
		EXPECT_EQ(run.status, 1);
		EXPECT_EQ(run.output, "");
		EXPECT_EQ(run.errors,
		          name + ": unknown option \"--colour\" (" + name + " --help lists the options)\n");
	}
}

// Without a screen the toolkit would abort the programs with windows: each
// says so in one line, fails with status 1 and registers nowhere, with no
// DISPLAY and with one where no server answers.
TEST_F(CommandLineTest, ProgramsWithWindowsSayThereIsNoDisplayAndFail)
{
	for (const SProgram& program : {kPrograms[0], kPrograms[1], kPrograms[2], kPrograms[3]}) {
		SCOPED_TRACE(program.name);
		for (bool unset : {true, false}) {
			std::vector<std::string> command{"env", "-u", "WAYLAND_DISPLAY"};
			if (unset)
				command.insert(command.end(), {"-u", "DISPLAY"});
			command.push_back("QT_QPA_PLATFORM=xcb");
			if (!unset)
				command.push_back("DISPLAY=:9999");
			command.push_back(std::string(QV_BINARY_DIR) + program.path);
			std::string errors, output;
			EXPECT_EQ(RunProgram(command, &errors, &output), 1) << errors;
			EXPECT_EQ(errors.rfind(std::string(program.name) + ": no display (", 0), 0u) << errors;
			EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
			EXPECT_EQ(EntriesIn(user.RosterFolder()), std::vector<std::string>{}) << "registered";
		}
	}
}

} // namespace
