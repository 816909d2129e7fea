// freqchart_pictures: freqchart's window on the bundled examples, rendered to
// PNG files without a display. First Michelson's speeds of light alone: a
// range of speeds marked blue through the marks message the marker sends, the
// set drawn in dark red as its box's Apply asks, the fitted normal shown, in
// each plot type, the group-size dialog and the export's size dialog. Then
// the window the demo opens: Old Faithful's eruptions beside Michelson's
// runs, as it first shows them, in each plot type. It also writes the
// messages the demo sends to a freqchart on the screen: both sets in one
// 'QVda', the marks and the colour.
//
//   freqchart_pictures EXAMPLES_DIR OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "freqchart/QVDistWindow.h"
#include "freqchart/QVDistribution.h"
#include "freqchart/QVGpSelect.h"
#include "freqchart/QVRuvaZoze.h"
#include "images/PlotImages.h"
#include "platform/app/LooperLock.h"
#include "platform/support/BMessage.h"
#include "plotwindow/PlotExportDialog.h"
#include "plotwindow/PlotMenus.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/options/CommandLine.h"
#include "tools/plotpictures/Pictures.h"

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
	{
		LooperLock lock(window);
		window->MessageReceived(&message);
	}
	Settle();
}

// The window in each plot type, into PREFIX-histogram.png, -percentile.png
// and -probit.png.
void ShootPlotTypes(QVDistWindow* window, const std::string& prefix)
{
	for (const SDistTypeEntry& type : kDistTypes) {
		Command(window, type.command);
		Shoot(window, prefix + "-" + type.plotName + ".png");
	}
}

} // namespace

int main(int argc, char** argv)
{
	CommandLine line("freqchart_pictures",
	                 "Draws freqchart's windows on the bundled examples into PNG "
	                 "files, without a display.");
	std::string examples, out;
	line.Options().add_option("EXAMPLES_DIR", examples, "the folder of the examples")->required();
	line.Options().add_option("OUT_DIR", out, "the folder the pictures go to")->required();
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	mkdir(out.c_str(), 0755);
	const std::string runtime = UsePrivateFolders();
	if (runtime.empty())
		return 1;
	QApplication qt(argc, argv);
	RegisterDataModelClasses();
	register_freqchart_images();

	BMessage morley, faithful;
	int status = 0;
	for (const char* name : {"morley.qvdata", "faithful.qvdata"}) {
		if (!ReadMessage(examples + "/" + name, name[0] == 'm' ? &morley : &faithful)) {
			fprintf(stderr, "freqchart_pictures: cannot read %s/%s\n", examples.c_str(), name);
			status = 1;
		}
	}
	if (status == 0) {
		QVDistribution application;
		QVDistWindow* window = application.Window();
		Post(application, morley);
		if (application.Sets().NumSets() == 1) {
			BMessage marks = MarksFor(application.Sets().DataSet(0));
			WriteMessage(out + "/marks.msg", marks);
			Post(application, marks);
			// The set's colour, as its box's Apply sends it.
			BMessage display(kMsgSetDisplay);
			display.AddInt64(kDisplaySetField, application.Sets().DataSet(0)->Key());
			display.AddInt32(kMarkColorField, int32(0xB0000000));
			WriteMessage(out + "/colour.msg", display);
			Post(application, display);
			{
				LooperLock lock(window);
				window->ResizeTo(760, 460);
			}
			printf("freqchart's window on Michelson's runs, rendered into %s:\n", out.c_str());
			Command(window, QVDistWindow::kMsgFit);
			ShootPlotTypes(window, out + "/freqchart");
			auto* dialog = new QVGpSelect(window->GroupWidth(), BRect(100, 100, 100, 100),
			                              "Set Group Size", B_TITLED_WINDOW_LOOK,
			                              B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
			Shoot(dialog, out + "/freqchart-group-size.png");
			dialog->Lock();
			dialog->Quit();
			auto* size = new PlotExportDialog(BPoint(100, 100), 640, 480, BMessenger(window),
			                                  new BMessage(kMsgExportSized));
			Shoot(size, out + "/freqchart-export-size.png");
			size->Lock();
			size->Quit();

			// The demo's window: both sets, the first as marked and coloured
			// above, without the fitted curve, as a new window shows them.
			BMessage both(kMsgDataSets);
			BMessage archive;
			for (const BMessage* sets : {&morley, &faithful})
				for (int32 i = 0; sets->FindMessage(kDataSetField, i, &archive) == B_OK; i++)
					both.AddMessage(kDataSetField, &archive);
			WriteMessage(out + "/examples.msg", both);
			Post(application, faithful);
			Command(window, QVDistWindow::kMsgFit);
			printf("with Old Faithful's eruptions beside them, as the demo opens them:\n");
			ShootPlotTypes(window, out + "/freqchart-examples");
		}
		window->Lock();
		window->Quit();
		Settle();
	}
	if (!RemoveFolder(runtime))
		status = 1;
	return status;
}
