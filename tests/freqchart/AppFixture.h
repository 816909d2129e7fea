// freqchart's application in process with its main window, in folders of the
// test's own, and the messages other programs send it.
#pragma once

#include "FreqchartTestUtil.h"

#include "BMenuBar.h"
#include "DataModel.h"
#include "PlotChrome.h"
#include "PrivateUserFolders.h"
#include "QVDistWindow.h"
#include "QVDistribution.h"
#include "Recorders.h"

// A 'QVda' holding the deep archives of the sets, which it deletes.
inline BMessage DataSets(std::initializer_list<QVData*> sets)
{
	BMessage message('QVda');
	for (QVData* data : sets) {
		BMessage archive;
		data->Archive(&archive, true);
		message.AddMessage("qvdataset", &archive);
		delete data;
	}
	return message;
}

class AppTest : public ::testing::Test
{
protected:
	AppTest()
	{
		RegisterDataModelClasses();
		app = new QVDistribution;
		window = app->Window();
	}
	~AppTest() override
	{
		CloseWindow(window);
		delete app;
	}

	// A message to the application, and whatever it posts handled.
	void Send(BMessage message)
	{
		app->MessageReceived(&message);
		ProcessEvents();
	}
	void Command(uint32 what)
	{
		BMessage message(what);
		window->Lock();
		window->MessageReceived(&message);
		window->Unlock();
		ProcessEvents();
	}
	BMenuBar* Bar() { return window->Chrome()->MenuBar(); }
	BMenuItem* Item(const char* label) { return Bar()->FindItem(label); }
	void OpenMenus()
	{
		window->Lock();
		window->MenusBeginning();
		window->Unlock();
	}
	long Samples(long set) { return app->Sets().DataSet(set)->DistributionData()->Points(); }

	PrivateUserFolders folders;
	QVDistribution* app;
	QVDistWindow* window;
};

