// fitchart_pictures: fitchart's window on Anscombe's quartet, rendered to PNG
// files without a display: the four sets in four colours and marks, as their
// boxes' Apply asks, the third set's outlier suppressed and the fourth's
// marked magenta through the marks messages the marker sends, the panel of
// tables beside the plot, and the axis editor. It also writes the messages,
// so that the demo can send them to a fitchart on the screen.
//
//   fitchart_pictures EXAMPLES_DIR OUT_DIR
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/QVRegression.h"
#include "fitchart/QVZoziRaze.h"
#include "graph/KGAxisEditWind.h"
#include "images/PlotImages.h"
#include "platform/app/LooperLock.h"
#include "platform/support/BMessage.h"
#include "plotwindow/PlotAxes.h"
#include "services/AppServices.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/options/CommandLine.h"
#include "tools/plotpictures/Pictures.h"

// After the records, whose "slots" Qt would take for its own word.
#include <QApplication>

namespace {

// The line each set of the quartet is drawn with; colour and mark stay the
// palette's, which every new set takes.
constexpr ERegrLineType kLines[] = {eRegressionLine, eNoLine, eRegressionLine, eIdentityLine};

BMessage LookFor(const QVRegrData* set, ERegrLineType line)
{
	BMessage display(kMsgSetDisplay);
	display.AddInt64(kDisplaySetField, set->Data()->Key());
	display.AddInt16(kDisplayMarkField, int16(set->PlotMark()));
	display.AddInt32(kMarkColorField, int32(ColorToValue(set->DataColor())));
	display.AddInt16(kLineKindField, int16(line));
	return display;
}

// The marker's marks message for the records of `data` whose X (field 0)
// or Y (field 1) passes `limit`.
BMessage MarksFor(const QVData* data, short field, float limit, EDataStatus status, int32 color)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, int16(status));
	marks.AddInt32(kMarkColorField, color);
	for (long i = 0; i < data->NumRecords(); i++) {
		float value = 0;
		data->DataRecord(i)->Value(field, value);
		if (value > limit)
			marks.AddInt64(kRecordKeysField, data->DataRecord(i)->Key());
	}
	return marks;
}

void Post(QVRegression& application, BMessage message)
{
	application.MessageReceived(&message);
	Settle();
}

} // namespace

int main(int argc, char** argv)
{
	CommandLine line("fitchart_pictures",
	                 "Draws fitchart's windows on the bundled examples into PNG "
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
	register_plot_images();

	int status = 0;
	{
		QVRegression application;
		QVRegrWindow* window = application.Window();
		BMessage sets;
		if (!ReadMessage(examples + "/anscombe.qvdata", &sets)) {
			fprintf(stderr, "fitchart_pictures: cannot read %s/anscombe.qvdata\n",
			        examples.c_str());
			status = 1;
		}
		if (status == 0) {
			Post(application, sets);
		}
		if (status == 0 && application.NumSets() == 4) {
			for (int16 i = 0; i < 4; i++) {
				BMessage look = LookFor(application.DisplayData(i), kLines[i]);
				WriteMessage(out + "/look-" + std::to_string(i + 1) + ".msg", look);
				Post(application, look);
			}
			BMessage outlier = MarksFor(application.DataSet(2), 1, 12, eDataSuppressed, 0);
			BMessage far = MarksFor(application.DataSet(3), 0, 15, eDataMarked, int32(0xE000E000));
			WriteMessage(out + "/suppress-outlier.msg", outlier);
			WriteMessage(out + "/mark-far.msg", far);
			Post(application, outlier);
			Post(application, far);
			{
				LooperLock lock(window);
				window->ResizeTo(1000, 640);
			}
			printf("fitchart's window, rendered into %s:\n", out.c_str());
			Shoot(window, out + "/fitchart-anscombe.png");
			KGAxisEditWind* editor = OpenAxisEditor(window, window->Plot());
			Shoot(editor, out + "/fitchart-axis-editor.png");
			editor->Lock();
			editor->Quit();
		}
		window->Lock();
		window->Quit();
		Settle();
	}
	if (!RemoveFolder(runtime))
		status = 1;
	return status;
}
