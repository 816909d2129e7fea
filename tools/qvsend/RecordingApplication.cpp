// RecordingApplication: record, then the usual dispatch.
#include "tools/qvsend/RecordingApplication.h"

#include <cstdio>

// Messages pass through the recorder before BApplication dispatches them, so each is written
// before its handler can act on it.
RecordingApplication::RecordingApplication(const char* signature, uint32 flags,
                                           const std::string& folder, const std::string& prefix)
    : BApplication(signature, flags), fRecorder(folder, prefix)
{
}

void RecordingApplication::DispatchMessage(BMessage* message, BHandler* target)
{
	if (message->what != B_QUIT_REQUESTED && message->what != B_READY_TO_RUN) {
		status_t status = fRecorder.Record(*message);
		// A failed write is reported but does not stop the dispatch below; the failure was not
		// counted, so count + 1 is the number just tried.
		if (status != B_OK)
			fprintf(stderr, "%s: could not write message %d: %s\n", program_invocation_short_name,
			        int(fRecorder.CountRecorded() + 1), strerror_status(status));
	}
	BApplication::DispatchMessage(message, target);
}
