// MessageRecorder: flattened through a temporary file into place.
#include "tools/qvsend/MessageRecorder.h"

#include <cstdio>

#include "platform/storage/TemporaryFile.h"

// Each message is flattened into a temporary file that then takes the numbered name, and the first
// step to fail gives the status.
MessageRecorder::MessageRecorder(const std::string& folder, const std::string& prefix)
    : fFolder(folder), fPrefix(prefix)
{
}

status_t MessageRecorder::Record(const BMessage& message)
{
	char name[64];
	snprintf(name, sizeof(name), "%s%04d.msg", fPrefix.c_str(), int(fCount + 1));
	TemporaryFile file(fFolder + "/" + name);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = message.Flatten(&file);
	if (status == B_OK)
		status = file.Replace();
	if (status != B_OK)
		return status;
	// Counted only after Replace succeeds: if 0003.msg fails, fCount stays 2 and the next message
	// tries 0003 again.
	++fCount;
	return B_OK;
}
