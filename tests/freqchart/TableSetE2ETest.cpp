// freqchart on a set that lives in a table, as a user meets it: qvimport
// hands it a table over --rows-limit, and the window shows the same bars and
// box as for the same rows brought whole; a saved document keeps the table
// set, and opening it asks the server again; each fault is one alert naming
// the server and the reason, and the program goes on.
#include <csignal>
#include <regex>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "platform/app/BRoster.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/MarkedRange.h"
#include "services/clickhouse/TableSet.h"
#include "tests/common/ClickHouseServers.h"
#include "tests/common/PlotterDriving.h"

#include <QImage>
#include <QString>

namespace {

const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";

class TableSetE2ETest : public ::testing::Test, protected PlotterSurroundings
{
protected:
	static void SetUpTestSuite()
	{
		ClickHouseServers& servers = ClickHouseServers::Get();
		if (!servers.Started())
			return;
		servers.Run("CREATE TABLE runs (n UInt32, v Nullable(Float64)) ENGINE = MergeTree "
		            "ORDER BY n");
		servers.Run("INSERT INTO runs SELECT toUInt32(number), if(number % 97 = 0, NULL, "
		            "pow(((number * 7919) % 4001) / 8, 1.5) / 100) FROM system.numbers LIMIT 5000");
		// Each block of rows takes two seconds.
		servers.Run("CREATE VIEW slow AS SELECT toFloat64(number) AS v FROM system.numbers "
		            "WHERE sleep(2) = 0 LIMIT 100");
	}

	void SetUp() override
	{
		ASSERT_SERVERS_STARTED();
		RegisterDataModelClasses();
		ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
		_StartFreqchart();
		fPassword = files / "password";
		ASSERT_TRUE(WriteFile(fPassword, First().Password() + "\n"));
		chmod(fPassword.c_str(), 0600);
	}

	static ClickHouseServer& First() { return ClickHouseServers::Get().First(); }

	// qvimport of the table to the running freqchart, brought whole or, over
	// the limit, as a table set.
	void Import(const std::string& rowsLimit)
	{
		int status = -1;
		std::string said = Capture({kQvimport, "--clickhouse", First().Url(), "--table", "runs",
		                            "--x", "v", "--user", First().User(), "--password-file",
		                            fPassword, "--rows-limit", rowsLimit, "--send", "freqchart"},
		                           &status);
		ASSERT_EQ(status, 0) << said;
	}

	std::string WaitForWindow(const std::string& title)
	{
		std::vector<std::string> windows;
		WaitUntil([&] { return (windows = WindowsNamed(title)).size() == 1; }, 20);
		return windows.size() == 1 ? windows[0] : "";
	}

	// The plot grabbed from the screen below the menu bar, left of the panel
	// button, until two grabs agree.
	QImage ShownPlot(const std::string& window)
	{
		auto grab = [&] {
			const std::string path = files / "shown.png";
			unlink(path.c_str());
			Capture({QV_BINARY_DIR "/tools/qvshot/qvshot", path, window});
			QImage shot(QString::fromStdString(path));
			return shot.isNull() ? shot : shot.copy(0, 20, shot.width() / 2, shot.height() - 20);
		};
		QImage last = grab(), shown;
		WaitUntil([&] {
			shown = grab();
			std::swap(shown, last);
			return !last.isNull() && shown == last;
		});
		return last;
	}

	// The box's page of a printout without when it was printed and when the
	// figures were computed.
	std::string PrintedBox(const std::string& window)
	{
		std::vector<std::string> pages = ::Print(window, home.Path(), "Dist Plot");
		if (pages.size() != 2)
			return "";
		std::string box = std::regex_replace(pages[1], std::regex(", COMPUTED [0-9:]+"), "");
		box = std::regex_replace(box, std::regex("Printed: .*"), "");
		// Centred texts move with their length.
		return std::regex_replace(box, std::regex(" +"), " ");
	}

	void RestartFreqchart(const std::string& document = "")
	{
		kill(fFreqchart, SIGTERM);
		ExitCode(fFreqchart);
		programs.Forget(fFreqchart);
		ASSERT_TRUE(WaitUntil([] { return !BRoster().IsRunning(kFreqchartSignature); }));
		_StartFreqchart(document);
	}

	// What freqchart said on stderr since `from`.
	std::string Said(size_t from) const { return ReadFile(fOutput).substr(from); }

	std::string fPassword;
	std::string fOutput;

private:
	void _StartFreqchart(const std::string& document = "")
	{
		fOutput = files / "said.txt";
		std::vector<std::string> arguments = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1", kFreqchart};
		if (!document.empty())
			arguments.push_back(document);
		fFreqchart = Spawn(arguments, {}, "", fOutput);
		programs.Adopt(fFreqchart);
		ASSERT_TRUE(WaitUntil([] { return BRoster().IsRunning(kFreqchartSignature); }));
	}

	pid_t fFreqchart = 0;
};

TEST_F(TableSetE2ETest, ATableOverTheLimitDrawsAsItsRowsBroughtWholeDo)
{
	Import("10000000");
	std::string window = WaitForWindow("^runs:v/$");
	ASSERT_FALSE(window.empty());
	const QImage whole = ShownPlot(window);
	const std::string wholeBox = PrintedBox(window);
	ASSERT_NE(wholeBox.find("Samples: 4948"), std::string::npos) << wholeBox;
	BMessage wholeDocument;
	ASSERT_TRUE(::SaveAs(window, files / "whole.qvdist", &wholeDocument));

	RestartFreqchart();
	Import("1000");
	window = WaitForWindow("^runs:v/$");
	ASSERT_FALSE(window.empty());
	EXPECT_TRUE(WaitUntil([&] { return ShownPlot(window) == whole; }, 20))
	    << "the table set's bars are not those of its rows";
	EXPECT_EQ(PrintedBox(window), wholeBox);

	// Kept as its description, and asked for again when opened.
	BMessage document;
	ASSERT_TRUE(::SaveAs(window, files / "runs.qvdist", &document));
	EXPECT_FALSE(document.HasData(kDataSetField, B_MESSAGE_TYPE));
	BMessage item;
	STableSet kept;
	std::string whyNot;
	ASSERT_EQ(document.FindMessage(kTableSetField, &item), B_OK);
	ASSERT_TRUE(UnarchiveTableSet(item, &kept, &whyNot)) << whyNot;
	EXPECT_EQ(kept.passwordFile, fPassword);
	EXPECT_EQ(ReadFile(files / "runs.qvdist").find(First().Password()), std::string::npos);
	RestartFreqchart(files / "runs.qvdist");
	window = WaitForWindow("^runs:v/$");
	ASSERT_FALSE(window.empty());
	EXPECT_TRUE(WaitUntil([&] { return ShownPlot(window) == whole; }, 20));

	// An export from the command line waits for the server's answers.
	for (const char* name : {"whole", "runs"}) {
		int status = -1;
		std::string said = Capture({kFreqchart, files / (std::string(name) + ".qvdist"), "--size",
		                            "400x300", "--export", files / (std::string(name) + ".png")},
		                           &status);
		EXPECT_EQ(status, 0) << said;
	}
	QImage exportedWhole(QString::fromStdString(files / "whole.png"));
	ASSERT_FALSE(exportedWhole.isNull());
	EXPECT_TRUE(QImage(QString::fromStdString(files / "runs.png")) == exportedWhole);
}

// A range suppressed in markdesk reaches the table set: its figures are over
// the table without those rows.
TEST_F(TableSetE2ETest, ASuppressedRangeLeavesTheFigures)
{
	Import("1000");
	std::string window = WaitForWindow("^runs:v/$");
	ASSERT_FALSE(window.empty());
	ASSERT_TRUE(
	    WaitUntil([&] { return PrintedBox(window).find("Samples: 4948") != std::string::npos; }));
	std::string kept, whyNot;
	ASSERT_TRUE(First().Execute("SELECT count() FROM runs WHERE isNotNull(v) AND NOT (toFloat32(v) "
	                            ">= 10 AND toFloat32(v) <= 50)",
	                            &whyNot, &kept))
	    << whyNot;
	kept.pop_back();
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataSuppressed);
	marks.AddInt32(kMarkColorField, 0);
	STableSet set;
	set.url = First().Url();
	set.table = "runs";
	set.x = "v";
	AddMarkedRange({set, {"v", 10, 50, eDataMarked, 0}}, &marks);
	ASSERT_TRUE(WriteMessageFile(files / "marks.msg", marks));
	int status = -1;
	Capture({kQvsendProgram, "Plot.Dist", files / "marks.msg"}, &status);
	ASSERT_EQ(status, 0);
	std::string box;
	EXPECT_TRUE(WaitUntil([&] {
		return (box = PrintedBox(window)).find("Samples: " + kept + " ") != std::string::npos;
	})) << kept
	    << "\n"
	    << box;
}

// Each fault: one alert naming the server and the reason, the same line on
// stderr, and the program answers on.
TEST_F(TableSetE2ETest, EachFaultIsOneAlertNamingTheServer)
{
	const std::string server = "clickhouse 127.0.0.1:" + std::to_string(First().HttpPort());
	STableSet down;
	down.url = "http://127.0.0.1:1";
	down.table = "runs";
	down.x = "v";
	STableSet gone = down;
	gone.url = First().Url();
	gone.table = "gone";
	STableSet column = gone;
	column.table = "runs";
	column.x = "w";
	STableSet slow = gone;
	slow.table = "slow";
	slow.timeLimit = 1;
	const struct
	{
		STableSet set;
		std::string said;
	} cases[] = {
	    {down, "clickhouse 127.0.0.1:1: table runs: cannot connect: "},
	    {gone, server + ": table gone: Table default.gone doesn't exist."},
	    {column, server + ": table runs: the table runs has no column `w`"},
	    {slow, server + ": table slow: over the time limit of 1 s; the query was cancelled"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.said);
		RestartFreqchart();
		const size_t from = ReadFile(fOutput).size();
		BMessage sets(kMsgDataSets), item;
		ArchiveTableSet(c.set, &item);
		sets.AddMessage(kTableSetField, &item);
		ASSERT_TRUE(WriteMessageFile(files / "set.msg", sets));
		int status = -1;
		Capture({kQvsendProgram, "Plot.Dist", files / "set.msg"}, &status);
		ASSERT_EQ(status, 0);
		std::vector<std::string> alert;
		ASSERT_TRUE(WaitUntil([&] { return !(alert = WindowsNamed("^TableSet$")).empty(); }, 20));
		EXPECT_EQ(alert.size(), 1u);
		std::string said = Said(from);
		EXPECT_EQ(said.rfind("freqchart: " + c.said, 0), 0u) << said;
		EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
		Capture({"xdotool", "windowfocus", "--sync", alert[0], "key", "Return"});
		EXPECT_TRUE(WaitUntil([&] { return WindowsNamed("^TableSet$").empty(); }));
		EXPECT_TRUE(BRoster().IsRunning(kFreqchartSignature));
	}
}

} // namespace
