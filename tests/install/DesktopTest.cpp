// The installed suite as the desktop meets it: the build installed into a
// prefix whose data folder is the user's own, then asked about with the
// desktop's own tools — the menu entries' validator, the type and default
// program queries, the opener — as the generic desktop and as GNOME, whose
// tools type files through GLib. Uninstalling leaves no trace the desktop
// still sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/app/BRoster.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/common/XWindows.h"

namespace {

const std::string kBuild = QV_BINARY_DIR;
// The install lists its files here rather than in the build's own manifest,
// which a user's `make uninstall` reads.
const std::string kManifest = kBuild + "/install_manifest_Unspecified.txt";
const std::string kExamples = QV_SOURCE_DIR "/examples/";
const std::string kDesktopFiles[] = {"quorvel-freqchart.desktop", "quorvel-fitchart.desktop",
                                     "quorvel-markdesk.desktop", "quorvel-upgrader.desktop"};
// The head of a version-2 data file: its magic 'DFv2', little-endian.
const std::string kVersion2Head("2vFD\0\0\0\0\0\0\0\0", 12);

std::string Trimmed(std::string text)
{
	while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
		text.pop_back();
	return text;
}

std::vector<std::string> Lines(const std::string& text)
{
	std::istringstream stream(text);
	std::vector<std::string> lines;
	for (std::string line; std::getline(stream, line);)
		if (!line.empty())
			lines.push_back(line);
	return lines;
}

std::string XdgMime(const std::string& query, const std::string& subject)
{
	return Trimmed(Capture({"xdg-mime", "query", query, subject}));
}

// The program a process runs, as the kernel resolved it.
std::string ExecutableOf(pid_t pid)
{
	std::error_code error;
	return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

class InstalledSuite : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string errors, output;
		ASSERT_EQ(RunProgram({QV_CMAKE, "--install", kBuild, "--prefix", prefix.Path(),
		                      "--component", "Unspecified"},
		                     &errors, &output),
		          0)
		    << errors;
	}

	void TearDown() override { unlink(kManifest.c_str()); }

	std::string DataFolder() const { return prefix / "share"; }

	// `make uninstall PREFIX=…`: what it said on stderr when it failed.
	static std::string Uninstall(const std::string& where)
	{
		std::string errors, output;
		if (RunProgram({"make", "-s", "-C", QV_SOURCE_DIR, "uninstall", "PREFIX=" + where}, &errors,
		               &output) == 0)
			return "";
		return errors.empty() ? "failed" : errors;
	}

	TempFolder prefix;
	PrivateUserFolders userFolders;
	ScopedVariable dataHome{"XDG_DATA_HOME", DataFolder()};
	// The generic desktop unless a test names one.
	ScopedVariable desktop{"XDG_CURRENT_DESKTOP", ""};
	TempFolder files;
};

TEST_F(InstalledSuite, EveryDesktopFileValidates)
{
	for (const std::string& name : kDesktopFiles) {
		std::string path = DataFolder() + "/applications/" + name;
		ASSERT_TRUE(Exists(path)) << name;
		// The validator says what it finds on either stream.
		std::string errors, output;
		EXPECT_EQ(RunProgram({"desktop-file-validate", path}, &errors, &output), 0) << errors;
		const std::string said = errors + output;
		// Hints (two main categories) are the validator's advice, not faults.
		EXPECT_EQ(said.find("error:"), std::string::npos) << said;
		EXPECT_EQ(said.find("warning:"), std::string::npos) << said;
	}
}

// What remains of the prefix is the desktop's regenerated databases, and none
// of them still names a type, an icon or a program of the suite.
TEST_F(InstalledSuite, UninstallRemovesWhatInstallPut)
{
	std::string runs = files / "runs.qvdist";
	ASSERT_TRUE(WriteFile(runs, ReadFile(kExamples + "morley.qvdata")));
	ASSERT_EQ(XdgMime("filetype", runs), "application/x-ruvazoze-native");
	std::vector<std::string> installed = Lines(ReadFile(kManifest));
	ASSERT_FALSE(installed.empty());
	for (const std::string& file : installed)
		ASSERT_TRUE(Exists(file)) << file;
	// The install refreshed the menu's type-to-program cache too.
	EXPECT_NE(ReadFile(DataFolder() + "/applications/mimeinfo.cache").find("quorvel-freqchart"),
	          std::string::npos);

	ASSERT_EQ(Uninstall(prefix.Path()), "");
	for (const std::string& file : installed)
		EXPECT_FALSE(Exists(file)) << file;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.Path())) {
		if (!entry.is_regular_file())
			continue;
		std::string bytes = ReadFile(entry.path());
		for (const char* trace : {"quorvel", "x-ruvazoze", "x-zoziraze"})
			EXPECT_EQ(bytes.find(trace), std::string::npos) << entry.path() << " holds " << trace;
	}
	EXPECT_NE(XdgMime("filetype", runs), "application/x-ruvazoze-native");
	EXPECT_EQ(XdgMime("default", "application/x-ruvazoze-native"), "");
}

// Each prefix keeps the list of what it got: a later install elsewhere does
// not make the first one's files the uninstall's to forget.
TEST_F(InstalledSuite, UninstallRemovesWhatThatPrefixGot)
{
	std::vector<std::string> first = Lines(ReadFile(kManifest));
	TempFolder second;
	std::string errors, output;
	ASSERT_EQ(RunProgram({QV_CMAKE, "--install", kBuild, "--prefix", second.Path(), "--component",
	                      "Unspecified"},
	                     &errors, &output),
	          0)
	    << errors;
	std::vector<std::string> secondFiles = Lines(ReadFile(kManifest));
	ASSERT_EQ(secondFiles.size(), first.size());

	ASSERT_EQ(Uninstall(prefix.Path()), "");
	for (const std::string& file : first)
		EXPECT_FALSE(Exists(file)) << file;
	EXPECT_FALSE(Exists(DataFolder() + "/quorvel"));
	for (const std::string& file : secondFiles)
		EXPECT_TRUE(Exists(file)) << file;
	ASSERT_EQ(Uninstall(second.Path()), "");
	for (const std::string& file : secondFiles)
		EXPECT_FALSE(Exists(file)) << file;
}

// markdesk is started by the plots, with the records to mark: the menu does
// not offer it. The programs a user starts are offered.
TEST_F(InstalledSuite, OnlyMarkdeskIsLeftOutOfTheMenu)
{
	for (const std::string& name : kDesktopFiles) {
		std::string entry = ReadFile(DataFolder() + "/applications/" + name);
		bool hidden = entry.find("\nNoDisplay=true\n") != std::string::npos;
		EXPECT_EQ(hidden, name == "quorvel-markdesk.desktop") << name;
	}
}

// The suite's queries as one desktop (the generic one, or GNOME) asks them.
class DesktopTest : public InstalledSuite, public ::testing::WithParamInterface<const char*>
{
protected:
	ScopedVariable namedDesktop{"XDG_CURRENT_DESKTOP", GetParam()};
};

TEST_P(DesktopTest, DocumentsAreTypedByNameAndMagic)
{
	struct Case
	{
		const char* name;
		std::string bytes;
		const char* type;
	};
	// One set (its archive stored as a single item) and four.
	const std::string plotDocument = ReadFile(kExamples + "morley.qvdata");
	const std::string fourSets = ReadFile(kExamples + "anscombe.qvdata");
	const Case cases[] = {
	    {"runs.qvdist", plotDocument, "application/x-ruvazoze-native"},
	    {"line.qvregr", plotDocument, "application/x-zoziraze-native"},
	    {"old.qvdata", plotDocument, "application/x-quorvel-native"},
	    {"notes.qvdata", "not a message\n", "application/x-quorvel-native"},
	    {"sets.qvd2", std::string(12, '\0'), "application/x-quorvel.V2"},
	    {"unnamed", kVersion2Head, "application/x-quorvel.V2"},
	    // The converter writes a version-2 file under the old file's name.
	    {"converted.qvdata", kVersion2Head, "application/x-quorvel.V2"},
	    // A plot document saved or copied without its name.
	    {"cars", plotDocument, "application/x-quorvel-plot"},
	    {"quartet", fourSets, "application/x-quorvel-plot"},
	    {"table", "x,y\n1,2\n", "text/plain"},
	};
	for (const Case& c : cases) {
		std::string path = files / c.name;
		ASSERT_TRUE(WriteFile(path, c.bytes));
		EXPECT_EQ(XdgMime("filetype", path), c.type) << c.name;
	}
}

TEST_P(DesktopTest, EachDocumentTypeOpensWithItsProgram)
{
	const std::pair<const char*, const char*> cases[] = {
	    {"application/x-ruvazoze-native", "quorvel-freqchart.desktop"},
	    {"application/x-zoziraze-native", "quorvel-fitchart.desktop"},
	    {"application/x-quorvel-native", "quorvel-upgrader.desktop"},
	};
	for (const auto& [type, program] : cases)
		EXPECT_EQ(XdgMime("default", type), program) << type;
	// Either plotter shows a document only its content tells, and a version-2
	// data file; the desktop's "Open With" offers both for a data file.
	for (const char* type : {"application/x-quorvel-plot", "application/x-quorvel.V2"}) {
		std::string plotter = XdgMime("default", type);
		EXPECT_TRUE(plotter == "quorvel-freqchart.desktop" || plotter == "quorvel-fitchart.desktop")
		    << type << ": " << plotter;
	}
	std::string offered;
	for (const std::string& line : Lines(ReadFile(DataFolder() + "/applications/mimeinfo.cache")))
		if (line.rfind("application/x-quorvel.V2=", 0) == 0)
			offered = line;
	EXPECT_NE(offered.find("quorvel-freqchart.desktop"), std::string::npos) << offered;
	EXPECT_NE(offered.find("quorvel-fitchart.desktop"), std::string::npos) << offered;
}

// The desktop's opener starts the installed plotter of each plot document,
// which arrives as a file to open and names the window after its sets.
TEST_P(DesktopTest, OpeningAPlotDocumentStartsItsPlotterWithIt)
{
	PrivateDisplay display;
	ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
	ScopedVariable searchPath{"PATH", prefix / "bin:" + getenv("PATH")};
	struct Case
	{
		const char* name;
		const char* sets;
		const char* signature;
		const char* program;
		const char* title;
	};
	const Case cases[] = {
	    {"runs.qvdist", "morley.qvdata", kFreqchartSignature, "freqchart", "^Morley 1879:Speed/$"},
	    {"quartet.qvregr", "anscombe.qvdata", kFitchartSignature, "fitchart",
	     "^Anscombe I\\+Anscombe II\\+Anscombe III\\+Anscombe IV$"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string document = files / c.name;
		ASSERT_TRUE(WriteFile(document, ReadFile(kExamples + c.sets)));
		ChildPrograms programs;
		// The generic opener runs the program and waits for it; GNOME's hands
		// it to GLib, which leaves it running on its own.
		programs.Start({"xdg-open", document});
		const char* signature = c.signature;
		ASSERT_TRUE(WaitUntil([signature] { return BRoster().IsRunning(signature); }));
		team_id plotter = BRoster().TeamFor(signature);
		ASSERT_GT(plotter, 0);
		programs.Adopt(plotter);
		EXPECT_EQ(ExecutableOf(plotter), prefix / "bin/" + c.program);
		std::string title = c.title;
		EXPECT_TRUE(WaitUntil([&title] { return WindowsNamed(title).size() == 1; }));
	}
}

// Running, the programs leave the user's data folder as the install left it
// (here: empty): the document types are the installed package's alone.
TEST(ProgramsAtWork, WriteNothingIntoTheUsersDataFolder)
{
	PrivateUserFolders userFolders;
	PrivateDisplay display;
	ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
	TempFolder files;
	std::string document = files / "runs.qvdist";
	ASSERT_TRUE(WriteFile(document, ReadFile(kExamples + "morley.qvdata")));
	std::string old = files / "runs.qvdata";
	ASSERT_TRUE(WriteFile(old, ReadFile(kExamples + "morley.qvdata")));

	ChildPrograms programs;
	programs.Start({kBuild + "/freqchart/freqchart", document});
	programs.Start({kBuild + "/markdesk/markdesk"});
	EXPECT_EQ(ExitCode(Spawn({kBuild + "/upgrader/upgrader", old})), 0);
	EXPECT_EQ(ReadFile(old).substr(0, 4), "2vFD");
	EXPECT_TRUE(WaitUntil([] { return WindowsNamed("^Morley 1879:Speed/$").size() == 1; }));
	ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kMarkerSignature); }));
	for (const auto& entry :
	     std::filesystem::recursive_directory_iterator(userFolders.DataFolder()))
		ADD_FAILURE() << "written while running: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::Values("", "GNOME"),
                         [](const ::testing::TestParamInfo<const char*>& desktop) {
	                         return std::string(*desktop.param == '\0' ? "Generic" : desktop.param);
                         });

} // namespace
