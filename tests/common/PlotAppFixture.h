// A plotter's application in process with its main window, in folders of the
// test's own, and the messages other programs and the menus send it.
#pragma once

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/PrivateUserFolders.h"

template <typename App, typename Window> class PlotAppTest : public ::testing::Test
{
protected:
	PlotAppTest()
	{
		RegisterDataModelClasses();
		app = new App;
		window = app->Window();
	}
	~PlotAppTest() override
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
	// A message to the window, as its menus and panels send them.
	void ToWindow(BMessage message)
	{
		{
			LooperLock lock(window);
			window->MessageReceived(&message);
		}
		ProcessEvents();
	}
	void Command(uint32 what) { ToWindow(BMessage(what)); }
	BMenuBar* Bar() { return window->MenuBar(); }
	BMenuItem* Item(const char* label) { return Bar()->FindItem(label); }
	void OpenMenus()
	{
		LooperLock lock(window);
		window->MenusBeginning();
	}

	PrivateUserFolders folders;
	App* app;
	Window* window;
};
