// Each program and tool asked for its help, its version and an option nobody
// knows: help and version on stdout with exit status 0, and nothing else done
// (no window on a display that is not there, no entry in the roster); the
// unknown option one line on stderr and exit status 1.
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

} // namespace
