// MessageRecorder: writes each message it is given into a folder as the next
// numbered flattened file ("0001.msg", "0002.msg", …), whole or not at all.
#pragma once

#include <string>

#include "platform/support/BMessage.h"

class MessageRecorder
{
public:
	// `prefix` goes before the number ("4711-0001.msg").
	explicit MessageRecorder(const std::string& folder, const std::string& prefix = "");

	// Appears under its final name only once completely written; otherwise
	// the status says why.
	status_t Record(const BMessage& message);
	int32 CountRecorded() const { return fCount; }

private:
	std::string fFolder;
	std::string fPrefix;
	int32 fCount = 0;
};
