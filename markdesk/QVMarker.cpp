// The marker application.
#include "markdesk/QVMarker.h"

#include <string>

#include "markdesk/QVMarkWindow.h"
#include "platform/interface/BAlert.h"
#include "services/broadcast/SuiteProtocol.h"

QVMarker::QVMarker() : BApplication(kMarkerSignature, B_SINGLE_LAUNCH)
{
	// Unregistered, the marker is out of the plots' reach: the user hears why.
	if (!WhyNotRegistered().empty()) {
		std::string text = "No plot can reach the marker: " + WhyNotRegistered() + ".";
		(new BAlert("Marker", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT))
		    ->Go();
	}
}

// The window reads the message while it is built; the loop frees it afterwards.
void QVMarker::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgMarks:
		new QVMarkWindow(message, BRect(100, 100, 150, 150), "Selected Data", B_TITLED_WINDOW_LOOK,
		                 B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		break;
	default:
		BApplication::MessageReceived(message);
		break;
	}
}
