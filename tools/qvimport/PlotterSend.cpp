// Handing data sets to the plotters.
#include "tools/qvimport/PlotterSend.h"

#include "platform/app/BRoster.h"
#include "platform/support/OS.h"
#include "services/broadcast/BroadcastToClients.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

bool Send(const char* signature, const char* program, const BMessage* sets,
          std::vector<std::string>* errors)
{
	// Running instances get a broadcast, and each one that fails adds its own line. A single
	// failure makes the result false, even when other instances took the sets.
	if (be_roster->IsRunning(signature)) {
		std::vector<BroadcastFailure> failures = BroadcastToClients(signature, {sets});
		for (const BroadcastFailure& failure : failures) {
			// Late delivery is reported as a failure too, only in other words.
			const char* what = failure.status == B_DELIVERED_LATE ? "the sets came late to "
			                                                      : "cannot hand the sets to ";
			errors->push_back(what + std::string(program) + " (team " +
			                  std::to_string(failure.team) +
			                  "): " + strerror_status(failure.status));
		}
		return failures.empty();
	}
	status_t status = be_roster->Launch(signature, sets);
	if (status == B_OK)
		return true;
	errors->push_back(std::string("cannot start ") + program +
	                  " with the sets: " + strerror_status(status));
	return false;
}

} // namespace

bool SendToPlotters(const std::string& plotters, const BMessage* sets,
                    std::vector<std::string>* errors)
{
	std::string folder, whyNot;
	// Asked once before either plotter is tried, so a roster folder that cannot be had gives one
	// line instead of one for each plotter.
	if (BRoster::RosterDirectory(&folder, &whyNot) != B_OK) {
		errors->push_back(whyNot);
		return false;
	}
	bool sent = true;
	// Each test rules out only the other plotter's name, so "both" passes the two of them.
	if (plotters != "fitchart")
		sent = Send(kFreqchartSignature, "freqchart", sets, errors);
	// Send stands before && so that fitchart is still tried after freqchart has failed.
	if (plotters != "freqchart")
		sent = Send(kFitchartSignature, "fitchart", sets, errors) && sent;
	return sent;
}
