// A window that keeps a copy of each message it receives, for a test to read:
// every message, or only those of one code.
#pragma once

#include <vector>

#include "platform/interface/BWindow.h"
#include "platform/support/BMessage.h"

class RecordingWindow : public BWindow
{
public:
	explicit RecordingWindow(BRect frame = BRect(0, 0, 199, 199), const char* title = "recording",
	                         uint32 onlyWhat = 0)
	    : BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0), fOnlyWhat(onlyWhat)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (fOnlyWhat == 0 || message->what == fOnlyWhat)
			received.push_back(*message);
	}

	std::vector<BMessage> received;

private:
	uint32 fOnlyWhat;
};
