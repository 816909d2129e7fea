// The quorvel Python module in the suite's marking loop: a Python process
// sends a table to fitchart (which it starts), a Shift-drag in fitchart under
// the private display starts markdesk, whose Suppress and Apply broadcast the
// marks, and the Python process gets them, with the rows they name.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "tests/common/PlotterDriving.h"

namespace {

const std::string kScript = QV_SOURCE_DIR "/tests/python/mark_loop.py";
const std::string kFaithful = QV_SOURCE_DIR "/examples/faithful.csv";
const std::string kModuleFolder = "PYTHONPATH=" QV_BINARY_DIR "/python";

class PythonE2ETest : public ::testing::Test, protected PlotterSurroundings
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
	}

	// What the Python side wrote, by the first word of each line.
	std::map<std::string, std::string> Result(const std::string& path)
	{
		std::map<std::string, std::string> lines;
		std::ifstream file(path);
		std::string line;
		while (std::getline(file, line)) {
			size_t space = line.find(' ');
			lines[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
		}
		return lines;
	}
};

std::set<int64> KeysIn(const std::string& text)
{
	std::set<int64> keys;
	std::istringstream words(text);
	int64 key;
	while (words >> key)
		keys.insert(key);
	return keys;
}

TEST_F(PythonE2ETest, MarksFromAFitchartDragComeBackToPythonWithTheirRows)
{
	const std::string result = files / "result.txt";
	// Where the send finds fitchart to start it.
	ScopedVariable fitchart("PATH", std::string(QV_BINARY_DIR "/fitchart:") + getenv("PATH"));
	pid_t python = programs.Start({QV_PYTHON, kScript, "send", kFaithful, result}, {kModuleFolder});
	std::vector<std::string> windows;
	ASSERT_TRUE(WaitUntil(
	    [&] {
		    return (windows = WindowsNamed("^Old Faithful$")).size() == 1 || !ProcessAlive(python);
	    },
	    20));
	ASSERT_EQ(windows.size(), 1u) << "fitchart did not show the sets";
	programs.Adopt(BRoster().TeamFor(kFitchartSignature));

	// Over the upper right of the plot, where the long eruptions lie.
	Geometry g = WindowGeometry(windows[0]);
	ShiftDrag(g.x + 230, g.y + 40, g.x + 320, g.y + 130);
	pid_t marker = SuppressInMarkdesk();
	ASSERT_GT(marker, 0);
	programs.Adopt(marker);
	ASSERT_EQ(ExitCode(python, 60), 0) << "the Python side got no marks";
	programs.Forget(python);

	std::map<std::string, std::string> got = Result(result);
	EXPECT_EQ(got["status"], "suppressed");
	std::set<int64> keys = KeysIn(got["keys"]);
	ASSERT_FALSE(keys.empty());
	EXPECT_EQ(got["kept"], std::to_string(272 - keys.size()) + " of 272");

	// fitchart's document, read back in Python, holds the same records suppressed.
	BMessage document;
	ASSERT_TRUE(SaveAs(windows[0], files / "faithful.qvregr", &document));
	std::vector<std::unique_ptr<QVData>> sets = SetsOf(document);
	ASSERT_EQ(sets.size(), 1u);
	EXPECT_EQ(KeysWithStatus(*sets[0], eDataSuppressed), keys);
	int exitCode = -1;
	std::string printed = Capture(
	    {"env", kModuleFolder, QV_PYTHON, kScript, "read", files / "faithful.qvregr"}, &exitCode);
	EXPECT_EQ(exitCode, 0);
	EXPECT_EQ(KeysIn(printed), keys);
}

} // namespace
