// A 'QVda' message, on any bytes, to qvstats's report and its JSON text.
#include <cstdint>
#include <string>

#include "platform/support/BMessage.h"
#include "platform/support/MessageFormat.h"
#include "tools/qvstats/StatsReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	message_format::gCheckHeaderChecksum = false;
	BMessage message;
	if (message.Unflatten(data, size) != B_OK)
		return 0;
	nlohmann::ordered_json report;
	std::string why;
	if (StatsReport(message, &report, &why))
		report.dump(2);
	return 0;
}
