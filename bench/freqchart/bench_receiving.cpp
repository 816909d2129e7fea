// How long freqchart's window stops answering while a large 'QVda' arrives:
// the program's own application object, on Qt's offscreen platform, is posted
// one set of the record count given on the command line (default 1,000,000),
// and every turn of the event loop is timed until the set is added, grouped
// and drawn. Prints "step" lines (BenchUtil.h): the building itself (which the
// window's thread used to do), the longest turn while the set was being
// built, the longest turn that added and drew it, and the whole time.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "bench/datamodel/BenchSet.h"

#include <QApplication>

#include "bench/BenchUtil.h"
#include "datamodel/DataModel.h"
#include "freqchart/QVDistWindow.h"
#include "freqchart/QVDistribution.h"
#include "platform/interface/InterfaceKit.h"
#include "plotwindow/PlotDataSets.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

double Milliseconds(std::chrono::steady_clock::duration span)
{
	return std::chrono::duration<double, std::milli>(span).count();
}

// A folder of the benchmark's own for each of the desktop's per-user places.
void PrivateFolder(const char* variable)
{
	char folder[] = "/tmp/qv-bench-XXXXXX";
	if (mkdtemp(folder) != nullptr)
		setenv(variable, folder, 1);
}

BMessage* Received(long records)
{
	auto* message = new BMessage(kMsgDataSets);
	std::unique_ptr<QVData> data(bench::NormalSet(records));
	BMessage archive;
	data->Archive(&archive, true);
	message->AddMessage(kDataSetField, &archive);
	return message;
}

} // namespace

int main(int argc, char** argv)
{
	long records = argc > 1 ? std::atol(argv[1]) : 1000000;
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	PrivateFolder("XDG_RUNTIME_DIR");
	PrivateFolder("XDG_CONFIG_HOME");
	PrivateFolder("XDG_DATA_HOME");
	QApplication application(argc, argv);
	interface_kit_init();
	RegisterDataModelClasses();

	auto* app = new QVDistribution;
	app->BLooper::Run();
	QCoreApplication::processEvents();
	BMessage* message = Received(records);

	using Clock = std::chrono::steady_clock;
	// What the window's thread did itself before the building moved off it.
	Clock::time_point start = Clock::now();
	DataSetsOf(*message, kSkipUnknown);
	bench::Step("building the set", records, Milliseconds(Clock::now() - start));

	start = Clock::now();
	app->PostOwnedMessage(message);
	double building = 0, adding = 0;
	// A few turns after the set came, for the window's rescaling and drawing.
	for (int after = 0; after < 20;) {
		bool waiting = app->Sets().NumSets() == 0;
		Clock::time_point turn = Clock::now();
		QCoreApplication::processEvents();
		double ms = Milliseconds(Clock::now() - turn);
		if (waiting && app->Sets().NumSets() == 0)
			building = std::max(building, ms);
		else
			adding = std::max(adding, ms);
		if (!waiting)
			after++;
	}
	bench::Step("longest turn while building", records, building);
	bench::Step("longest turn adding and drawing", records, adding);
	bench::Step("received to drawn", records, Milliseconds(Clock::now() - start));

	app->Window()->Lock();
	app->Window()->Quit();
	QCoreApplication::processEvents();
	delete app;
	return 0;
}
