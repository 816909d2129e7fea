// The "Export Size" dialog an export from a plotter's File menu asks, found
// among the program's windows and answered as the user would: a text typed
// and Return pressed, or the window closed.
#pragma once

#include <vector>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/app/BApplication.h"
#include "platform/interface/BTextControl.h"
#include "plotwindow/PlotExportDialog.h"
#include "tests/common/GuiTestUtil.h"

inline std::vector<PlotExportDialog*> ExportDialogs()
{
	std::vector<PlotExportDialog*> dialogs;
	for (int32 i = 0; i < be_app->CountLoopers(); i++)
		if (auto* dialog = dynamic_cast<PlotExportDialog*>(be_app->LooperAt(i)))
			dialogs.push_back(dialog);
	return dialogs;
}

// Replaces the text as typing over it does, and presses Return in the field.
inline void TypeSize(PlotExportDialog* dialog, const char* text)
{
	auto* field = dialog->TextControl()->Widget()->findChild<QLineEdit*>();
	field->selectAll();
	QTest::keyClicks(field, QString::fromUtf8(text));
	QTest::keyClick(field, Qt::Key_Return);
	ProcessEvents();
}

// The close box.
inline void CloseDialog(PlotExportDialog* dialog)
{
	dialog->Widget()->close();
	ProcessEvents();
}
