// QVMarker: markdesk's application. It has no window of its own; every
// selection message opens one more marker window.
#pragma once

#include "platform/app/BApplication.h"

class QVMarker : public BApplication
{
public:
	QVMarker();

	void MessageReceived(BMessage* message) override;
};
