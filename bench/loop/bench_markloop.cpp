// The marking loop as a user goes round it, with the real programs under an X
// server of the benchmark's own and fresh per-user folders: freqchart and
// fitchart are each sent the same set of a million records with qvsend; a
// Shift-drag across a tenth of fitchart's plot starts markdesk with the
// records under it; its Suppress and Apply broadcast the marks; both plotters
// apply them, recalculate and redraw.
//
// What the server shows is the measure: markdesk is shown when its window is
// mapped and its list drawn; a plotter has redrawn when its window shows what
// it goes on showing (read back from the screen until it has not changed for a
// second), at the moment it first showed it. The drag and Apply are sent to
// the server by the benchmark itself, so that their moments are known. When
// markdesk's window goes, its marks have been built and sent and each plotter
// has read them: markdesk waits for that before it quits.
//
// Prints one "step" line per step (BenchUtil.h) and the targets: the whole
// loop (the drag's release to markdesk shown, plus Apply to both plotters
// redrawn) under 2 s, the marks round trip (Apply to both redrawn: markdesk
// building the marks' message is in it too) under 0.5 s. The marks applied, recalculated and
// redrawn in one plotter's own process, without the programs around it, is bench_fitchart's
// BM_MarksRecalculatedAndRedrawn.
#include <algorithm>
#include <cstdio>
#include <random>

#include "bench/BenchUtil.h"
#include "bench/datamodel/BenchSet.h"
#include "bench/loop/ScreenWatch.h"
#include "datamodel/DataModel.h"
#include "datamodel/QVDataRec.h"
#include "tests/common/PlotterDriving.h"
#include "tests/common/PrivateDisplay.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

namespace {

using Clock = ScreenWatch::Clock;

const std::string kFitchart = QV_BINARY_DIR "/fitchart/fitchart";
const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
constexpr double kLoopTarget = 2000, kRoundTripTarget = 500;
// The plotters side by side with markdesk's window, which opens at the left:
// none covers another, so that each is read whole from the screen.
constexpr int kPlotLeft = 310, kFreqchartTop = 400;
// In fitchart's window as it first opens, the set's X from 0 to 100 lies
// between about 50 and 341 pixels from the window's left edge (the rest is
// the axis labels and the panel of sets): X 45 … 55 is under these columns.
constexpr int kDragLeft = 181, kDragRight = 210;
// Ten million records take a plotter longer than a test waits.
constexpr double kLongWait = 300;
// How long a window shows the same pixels before it counts as drawn.
constexpr double kQuiet = 1.0, kMarkerQuiet = 0.3;

enum class Written
{
	kWritten,
	kTooLarge,
	kFailed
};

// Y = X with noise, X spread evenly over 0 … 100: a drag over a tenth of the
// X range, top to bottom, holds about a tenth of the records. A message holds
// less than 2 GiB: not ten million records of two fields.
Written WriteSetMessage(const std::string& path, long records)
{
	std::mt19937 random(7);
	std::uniform_real_distribution<float> x(0, 100);
	std::normal_distribution<float> noise(0, 5);
	QVData data;
	data.SetSetName("Loop");
	for (const char* name : {"Dose", "Response"}) {
		auto* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(name);
		data.AddField(type);
	}
	for (long i = 0; i < records; i++) {
		auto* record = new QVDataRec(short(2));
		float value = x(random);
		record->SetFieldValue(0, value);
		record->SetFieldValue(1, value + noise(random));
		data.AddRecord(record);
	}
	data.SetXYZFields(0, 1, -1);
	BMessage message(kMsgDataSets), archive;
	type_code type;
	int32 archived = 0;
	if (data.Archive(&archive, true) != B_OK ||
	    archive.GetInfo("qvrecs", &type, &archived) != B_OK || archived != records ||
	    message.AddMessage(kDataSetField, &archive) != B_OK)
		return Written::kTooLarge;
	return WriteMessageFile(path, message) ? Written::kWritten : Written::kFailed;
}

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
	return std::chrono::duration<double, std::milli>(to - from).count();
}

bool Fail(const char* what)
{
	fprintf(stderr, "bench_markloop: %s\n", what);
	return false;
}

void MoveWindow(const std::string& window, int x, int y)
{
	Capture({"xdotool", "windowmove", "--sync", window, std::to_string(x), std::to_string(y)});
}

// The records a plotter holds suppressed, read back through Save As once the
// timing is done: the size of what the drag selected.
long SuppressedIn(const std::string& window, const std::string& path)
{
	BMessage document;
	if (!SaveAs(window, path, &document))
		return -1;
	long suppressed = 0;
	for (const auto& set : SetsOf(document))
		for (long i = 0; i < set->NumRecords(); i++)
			suppressed += set->DataRecord(i)->DataStatus() == eDataSuppressed;
	return suppressed;
}

void Verdict(const char* what, double ms, double target)
{
	printf("%s %.0f ms, target under %.0f ms: %s\n", what, ms, target,
	       ms < target ? "met" : "missed");
}

bool RunLoop(long records)
{
	PrivateUserFolders userFolders;
	PrivateDisplay display;
	if (!display.IsRunning())
		return Fail("Xvfb did not start");
	ScopedVariable searchPath{"PATH", std::string(QV_BINARY_DIR "/markdesk:") + getenv("PATH")};
	TempFolder home;
	ScopedVariable homeVariable{"HOME", home.Path()};
	TempFolder files;
	ScreenWatch screen;
	if (!screen.IsOpen())
		return Fail("the X server cannot be watched");
	ChildPrograms programs;

	bench::Stopwatch clock;
	const std::string set = files / "set.msg";
	switch (WriteSetMessage(set, records)) {
	case Written::kWritten:
		break;
	case Written::kTooLarge:
		fprintf(stderr, "bench_markloop: no message holds a set of %ld records\n", records);
		return true;
	case Written::kFailed:
		return Fail("the set's message was not written");
	}
	bench::Step("write the set's message file", records, clock.Lap());

	programs.Start({kFreqchart});
	programs.Start({kFitchart});
	if (!WaitUntil([] {
		    return BRoster().IsRunning(kFreqchartSignature) &&
		           BRoster().IsRunning(kFitchartSignature);
	    }))
		return Fail("the plotters did not start");
	bench::Step("start both plotters", records, clock.Lap());

	std::string distribution = SendAndWait("Plot.Dist", {set}, "Loop:Dose/Response", kLongWait);
	if (distribution.empty())
		return Fail("freqchart did not take the set");
	bench::Step("freqchart sent and titled", records, clock.Lap());
	std::string regression = SendAndWait("Plot.2D", {set}, "Loop", kLongWait);
	if (regression.empty())
		return Fail("fitchart did not take the set");
	bench::Step("fitchart sent and titled", records, clock.Lap());

	// Both plots laid out and drawn before the user drags.
	MoveWindow(regression, kPlotLeft, 0);
	MoveWindow(distribution, kPlotLeft, kFreqchartTop);
	const std::vector<ScreenWatch::Window> plots = {std::stoul(regression),
	                                                std::stoul(distribution)};
	std::vector<std::string> before;
	std::vector<Clock::time_point> drawn;
	const Clock::time_point laidOut = Clock::now();
	if (!screen.WaitUntilSettled(plots, kQuiet, kLongWait, &before, &drawn))
		return Fail("the plots did not settle before the drag");
	bench::Step("moved to both plots drawn", records,
	            Milliseconds(laidOut, std::max(drawn[0], drawn[1])));

	// The drag is the user's: the loop's clock starts when the mouse goes up.
	Geometry g = WindowGeometry(regression);
	const Clock::time_point released =
	    screen.DragWithShift(g.x + kDragLeft, g.y + 20, g.x + kDragRight, g.y + g.height - 20);
	ScreenWatch::Window marker = 0;
	Clock::time_point mapped;
	if (!screen.WaitForMapped("Selected Data", kLongWait, &marker, &mapped))
		return Fail("markdesk did not show its window");
	std::vector<std::string> list;
	std::vector<Clock::time_point> listDrawn;
	if (!screen.WaitUntilSettled({marker}, kMarkerQuiet, kLongWait, &list, &listDrawn))
		return Fail("markdesk's window did not settle");
	team_id markdesk = BRoster().TeamFor(kMarkerSignature);
	if (markdesk <= 0)
		return Fail("markdesk is not in the roster");
	programs.Adopt(markdesk);
	const double shown = Milliseconds(released, listDrawn[0]);
	bench::Step("drag released to markdesk mapped", records, Milliseconds(released, mapped));
	bench::Step("drag released to markdesk shown (its list drawn)", records, shown);

	// Suppress chosen and Apply focused, as the user's; then the plots as they
	// are, the drag's rectangle gone, before Apply.
	const std::string markerWindow = std::to_string(marker);
	Type(markerWindow, {"Tab", "Tab", "Return", "Tab", "Tab"});
	if (!screen.WaitUntilSettled(plots, kQuiet, kLongWait, &before, &drawn))
		return Fail("the plots did not settle before Apply");

	const Clock::time_point apply = screen.PressKey("Return");
	std::vector<std::string> after;
	std::vector<Clock::time_point> redrawn;
	if (!screen.WaitUntilSettled(plots, kQuiet, kLongWait, &after, &redrawn))
		return Fail("the plots did not settle after Apply");
	if (after[0] == before[0] || after[1] == before[1])
		return Fail("a plotter shows what it showed before Apply");
	Clock::time_point gone;
	if (!screen.WaitForGone(marker, kLongWait, &gone))
		return Fail("markdesk's window did not go after Apply");
	const double roundTrip = Milliseconds(apply, std::max(redrawn[0], redrawn[1]));
	bench::Step("apply to markdesk gone (the marks taken by both)", records,
	            Milliseconds(apply, gone));
	bench::Step("apply to fitchart redrawn", records, Milliseconds(apply, redrawn[0]));
	bench::Step("apply to freqchart redrawn", records, Milliseconds(apply, redrawn[1]));
	bench::Step("marks round trip", records, roundTrip);
	bench::Step("whole loop", records, shown + roundTrip);
	Verdict("whole loop (release to markdesk shown, Apply to both redrawn)", shown + roundTrip,
	        kLoopTarget);
	Verdict("marks round trip (Apply to both redrawn)", roundTrip, kRoundTripTarget);

	printf("suppressed: fitchart %ld, freqchart %ld of %ld records\n",
	       SuppressedIn(regression, files / "fit.qvregr"),
	       SuppressedIn(distribution, files / "dist.qvdist"), records);
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	RegisterDataModelClasses();
	return RunLoop(bench::RecordCount(argc, argv)) ? 0 : 1;
}
