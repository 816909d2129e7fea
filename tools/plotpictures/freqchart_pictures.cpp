// freqchart_pictures: freqchart's window on Michelson's speeds of light,
// rendered to PNG files without a display: a range of speeds marked blue
// through the marks message the marker sends, the set drawn in dark red as
// its box's Apply asks, in each plot type, with the fitted curves, and the
// group-size dialog. It also writes the two messages, so that the demo can
// send them to a freqchart on the screen.
//
//   freqchart_pictures EXAMPLES_DIR OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "BMessage.h"
#include "DataModel.h"
#include "Pictures.h"
#include "PlotImages.h"
#include "QVData.h"
#include "QVDataRec.h"
#include "QVDistWindow.h"
#include "QVDistribution.h"
#include "QVGpSelect.h"
#include "QVRuvaZoze.h"
#include "SuiteProtocol.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace {

// The marker's marks message: every Michelson run between 850 and 900 km/s
// (above 299,000) marked blue.
BMessage MarksFor(QVData* data)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataMarked);
	marks.AddInt32(kMarkColorField, 0x0000FF00);
	for (long i = 0; i < data->NumRecords(); i++) {
		float value = 0;
		data->DataRecord(i)->Value(0, value);
		if (value >= 850 && value <= 900)
			marks.AddInt64(kRecordKeysField, data->DataRecord(i)->Key());
	}
	return marks;
}

void Post(QVDistribution& application, BMessage message)
{
	application.MessageReceived(&message);
	Settle();
}

void Command(QVDistWindow* window, uint32 what)
{
	BMessage message(what);
	window->Lock();
	window->MessageReceived(&message);
	window->Unlock();
	Settle();
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: freqchart_pictures EXAMPLES_DIR OUT_DIR\n");
		return 2;
	}
	const std::string examples = argv[1], out = argv[2];
	mkdir(out.c_str(), 0755);
	const std::string runtime = UsePrivateFolders();
	if (runtime.empty())
		return 1;
	QApplication qt(argc, argv);
	RegisterDataModelClasses();
	register_freqchart_images();

	int status = 0;
	{
		QVDistribution application;
		QVDistWindow* window = application.Window();
		for (const char* name : {"morley.qvdata"}) {
			BMessage sets;
			if (!ReadMessage(examples + "/" + name, &sets)) {
				fprintf(stderr, "freqchart_pictures: cannot read %s/%s\n", examples.c_str(), name);
				status = 1;
				break;
			}
			Post(application, sets);
		}
		if (status == 0 && application.Sets().NumSets() == 1) {
			BMessage marks = MarksFor(application.Sets().Data(0));
			WriteMessage(out + "/marks.msg", marks);
			Post(application, marks);
			// The set's colour, as its box's Apply sends it.
			BMessage display(kMsgSetDisplay);
			display.AddInt64(kDisplaySetField, application.Sets().Data(0)->Key());
			display.AddInt32(kMarkColorField, int32(0xB0000000));
			WriteMessage(out + "/colour.msg", display);
			Post(application, display);
			window->Lock();
			window->ResizeTo(760, 460);
			window->Unlock();
			printf("freqchart's window, rendered into %s:\n", out.c_str());
			Shoot(window, out + "/freqchart-histogram.png");
			Command(window, QVDistWindow::kMsgFit);
			Command(window, QVDistWindow::kMsgPercentile);
			Shoot(window, out + "/freqchart-percentile.png");
			Command(window, QVDistWindow::kMsgProbit);
			Shoot(window, out + "/freqchart-probit.png");
			auto* dialog = new QVGpSelect(window->GroupWidth(), BRect(100, 100, 100, 100),
			                              "Set Group Size", B_TITLED_WINDOW_LOOK,
			                              B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
			Shoot(dialog, out + "/freqchart-group-size.png");
			dialog->Lock();
			dialog->Quit();
		}
		window->Lock();
		window->Quit();
		Settle();
	}
	if (!RemoveFolder(runtime))
		status = 1;
	return status;
}
