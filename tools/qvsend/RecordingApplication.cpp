// RecordingApplication: record, then the usual dispatch.
#include "RecordingApplication.h"

#include <cstdio>

// Each message is recorded before the base class dispatches it, so the file holds it as it was
// before any handler ran; a failed write is reported on stderr and does not stop the dispatch.
RecordingApplication::RecordingApplication(const char* signature, uint32 flags,
                                           const std::string& folder, const std::string& prefix)
    : BApplication(signature, flags), fRecorder(folder, prefix)
{
}

void RecordingApplication::DispatchMessage(BMessage* message, BHandler* target)
{
	if (message->what != B_QUIT_REQUESTED && message->what != B_READY_TO_RUN &&
	    fRecorder.Record(*message) != B_OK) {
		fprintf(stderr, "%s: could not write message %d\n", program_invocation_short_name,
		        int(fRecorder.CountRecorded() + 1));
	}
	BApplication::DispatchMessage(message, target);
}
