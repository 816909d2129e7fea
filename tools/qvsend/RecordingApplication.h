// RecordingApplication: an application that keeps every message it is sent
// (all but the quit request and its own start-up notice) with a
// MessageRecorder, and otherwise behaves as any application.
#pragma once

#include "platform/app/BApplication.h"
#include "tools/qvsend/MessageRecorder.h"

class RecordingApplication : public BApplication
{
public:
	RecordingApplication(const char* signature, uint32 flags, const std::string& folder,
	                     const std::string& prefix = "");

	void DispatchMessage(BMessage* message, BHandler* target) override;

private:
	MessageRecorder fRecorder;
};
