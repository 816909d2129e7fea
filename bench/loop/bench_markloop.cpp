// The marking loop as a user goes round it, with the real programs under an X
// server of the benchmark's own and fresh per-user folders: freqchart and
// fitchart are each sent the same set of a million records with qvsend; a
// Shift-drag across a tenth of fitchart's plot starts markdesk; its Suppress
// and Apply broadcast the marks; both plotters apply them and redraw.
//
// A plotter shows nothing a user could see change when marks arrive (its
// title stays), so "redrawn" is measured by a probe: once markdesk has ended,
// its marks are wholly in each plotter's socket, and the plotter's listener
// drains that connection before it reads a newer one. Each plotter is then
// sent an About request, which its application looper takes after the marks
// (applied, the statistics recalculated and the redraw posted); the time runs
// until both About alerts are mapped on the server. The paint itself is not
// observed: it is what the plotter's event loop does on its way to the alert.
//
// Prints one "step" line per step (BenchUtil.h), the marks round trip (Apply
// to both plotters answering again) and the total, for the record count given
// on the command line.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>

#include "BenchSet.h"
#include "BenchUtil.h"
#include "DataModel.h"
#include "PlotterDriving.h"
#include "PrivateDisplay.h"
#include "PrivateUserFolders.h"
#include "QVDataRec.h"
#include "ScopedVariable.h"
#include "TempFolder.h"

namespace {

const std::string kFitchart = QV_BINARY_DIR "/fitchart/fitchart";
const std::string kFreqchart = QV_BINARY_DIR "/freqchart/freqchart";
constexpr double kTarget = 2000;
// In fitchart's window as it first opens, the set's X from 0 to 100 lies
// between about 50 and 341 pixels from the window's left edge (the rest is
// the axis labels and the panel of sets): X 45 … 55 is under these columns.
constexpr int kDragLeft = 181, kDragRight = 210;

// Y = X with noise, X spread evenly over 0 … 100: a drag over a tenth of the
// X range, top to bottom, holds about a tenth of the records.
bool WriteSetMessage(const std::string& path, long records)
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
	data.Archive(&archive, true);
	message.AddMessage(kDataSetField, &archive);
	return WriteMessageFile(path, message);
}

// The windows the program shows, by the process id the toolkit gives them.
size_t VisibleWindowsOf(pid_t program)
{
	std::istringstream lines(Capture(
	    {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program), "--name", ".*"}));
	size_t count = 0;
	for (std::string line; std::getline(lines, line);)
		count += !line.empty();
	return count;
}

// A plotter, with the windows it shows when no alert is up.
struct Shown
{
	pid_t program;
	std::string plot;
	size_t windows = 0;
};

bool AllShow(const std::vector<Shown>& plotters, bool alert)
{
	for (const Shown& shown : plotters) {
		size_t windows = VisibleWindowsOf(shown.program);
		if (alert ? windows <= shown.windows : windows != shown.windows)
			return false;
	}
	return true;
}

// Sends the About request to every plotter and waits until each shows its
// alert: each has handled everything that came before.
bool Probe(const std::string& probe, const std::vector<Shown>& plotters)
{
	int status = -1;
	Capture({kQvsendProgram, "Plot.", probe}, &status);
	return status == 0 && WaitUntil([&] { return AllShow(plotters, true); }, 60);
}

// The alerts taken away with Return, one window at a time: an alert's
// companion window goes with it.
void DismissAlerts(const std::vector<Shown>& plotters)
{
	for (const Shown& shown : plotters) {
		for (int tries = 0; tries < 4 && VisibleWindowsOf(shown.program) > shown.windows; tries++) {
			std::istringstream windows(Capture({"xdotool", "search", "--onlyvisible", "--pid",
			                                    std::to_string(shown.program), "--name", ".*"}));
			for (std::string window; std::getline(windows, window);) {
				if (!window.empty() && window != shown.plot) {
					Type(window, {"Return"});
					break;
				}
			}
			WaitUntil([&] { return VisibleWindowsOf(shown.program) <= shown.windows; }, 1);
		}
	}
}

bool Fail(const char* what)
{
	fprintf(stderr, "bench_markloop: %s\n", what);
	return false;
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
	ChildPrograms programs;

	bench::Stopwatch clock;
	const std::string set = files / "set.msg";
	if (!WriteSetMessage(set, records))
		return Fail("the set's message was not written");
	bench::Step("write the set's message file", records, clock.Lap());
	BMessage about(B_ABOUT_REQUESTED);
	const std::string probe = files / "about.msg";
	if (!WriteMessageFile(probe, about))
		return Fail("the probe was not written");

	pid_t freqchart = programs.Start({kFreqchart});
	pid_t fitchart = programs.Start({kFitchart});
	if (!WaitUntil([] {
		    return BRoster().IsRunning(kFreqchartSignature) &&
		           BRoster().IsRunning(kFitchartSignature);
	    }))
		return Fail("the plotters did not start");
	bench::Step("start both plotters", records, clock.Lap());

	std::string distribution = SendAndWait("Plot.Dist", {set}, "Loop:Dose/Response");
	if (distribution.empty())
		return Fail("freqchart did not take the set");
	bench::Step("freqchart sent and titled", records, clock.Lap());
	std::string regression = SendAndWait("Plot.2D", {set}, "Loop");
	if (regression.empty())
		return Fail("fitchart did not take the set");
	bench::Step("fitchart sent and titled", records, clock.Lap());
	// Out of fitchart's way, and both plots drawn before the user drags.
	Capture({"xdotool", "windowmove", "--sync", distribution, "700", "450"});
	std::vector<Shown> plotters = {{freqchart, distribution, VisibleWindowsOf(freqchart)},
	                               {fitchart, regression, VisibleWindowsOf(fitchart)}};
	clock.Lap();
	if (!Probe(probe, plotters))
		return Fail("a plotter did not answer before the drag");
	bench::Step("titled to both plotters answering", records, clock.Lap());
	DismissAlerts(plotters);
	clock.Lap();

	// The drag is the user's: the loop's clock starts when the mouse goes up.
	Geometry g = WindowGeometry(regression);
	ShiftDrag(g.x + kDragLeft, g.y + 20, g.x + kDragRight, g.y + g.height - 20);
	bench::Stopwatch total;
	std::vector<std::string> markers;
	if (!WaitUntil([&] { return (markers = WindowsNamed("^Selected Data$")).size() == 1; }, 60))
		return Fail("markdesk did not show its window");
	team_id marker = BRoster().TeamFor(kMarkerSignature);
	if (marker <= 0)
		return Fail("markdesk is not in the roster");
	programs.Adopt(marker);
	bench::Step("drag to markdesk shown", records, clock.Lap());

	Type(markers[0], {"Tab", "Tab", "Return", "Tab", "Tab"});
	clock.Lap();
	bench::Stopwatch roundTrip;
	Type(markers[0], {"Return"});
	if (!WaitUntil([marker] { return !ProcessAlive(marker); }, 60))
		return Fail("markdesk did not end after Apply");
	bench::Step("apply to markdesk ended", records, clock.Lap());
	if (!Probe(probe, plotters))
		return Fail("a plotter did not answer after the marks");
	bench::Step("markdesk ended to both plotters answering", records, clock.Lap());
	const double loop = total.Lap();
	bench::Step("marks round trip (Apply to both redrawn)", records, roundTrip.Lap());
	bench::Step("whole loop (drag to both redrawn)", records, loop);
	printf("whole loop %.0f ms, target %.0f ms: %s\n", loop, kTarget,
	       loop <= kTarget ? "reached" : "missed");

	// The alerts away, then what the drag selected in each plotter.
	DismissAlerts(plotters);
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
