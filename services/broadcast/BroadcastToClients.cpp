// BroadcastToClients: the receivers are taken from the roster's list, and each
// is served on a thread of its own.
#include "services/broadcast/BroadcastToClients.h"

#include <cstring>
#include <thread>

#include "platform/app/BMessenger.h"
#include "platform/app/BRoster.h"

namespace {

// Delivers messages to the running programs whose signature matches a pattern. Matching builds one
// Receiver per reachable program, a thread per Receiver sends it the messages in order and records
// the last status, and the results are gathered once the threads have finished. The single-message
// form wraps its message in a list and deletes it afterwards.
struct Receiver
{
	team_id team;
	std::string signature;
	BMessenger messenger;
	status_t status = B_OK;
};

std::vector<Receiver> MatchingReceivers(const char* pattern)
{
	std::vector<Receiver> receivers;
	if (pattern == nullptr)
		return receivers;
	std::vector<team_id> teams;
	be_roster->GetAppList(&teams);
	for (team_id team : teams) {
		app_info info;
		// A program may quit between the listing and this query; it is then passed over, not
		// reported as a failure.
		if (be_roster->GetRunningAppInfo(team, &info) != B_OK ||
		    strstr(info.signature, pattern) == nullptr)
			continue;
		BMessenger messenger(nullptr, team);
		if (messenger.IsValid())
			receivers.push_back({team, info.signature, messenger});
	}
	return receivers;
}

void SendInOrder(Receiver* receiver, const std::vector<const BMessage*>& messages)
{
	for (const BMessage* message : messages) {
		receiver->status = receiver->messenger.SendMessage(message, nullptr, kBroadcastPeerTimeout);
		if (receiver->status != B_OK)
			return;
	}
}

} // namespace

void BroadcastToClients(const char* pattern, BMessage* message)
{
	if (message != nullptr)
		BroadcastToClients(pattern, std::vector<const BMessage*>{message});
	delete message;
}

std::vector<BroadcastFailure> BroadcastToClients(const char* pattern,
                                                 const std::vector<const BMessage*>& messages)
{
	std::vector<Receiver> receivers = MatchingReceivers(pattern);
	std::vector<std::thread> senders;
	// Each thread writes only its own element, and `receivers` no longer grows, so the pointers
	// stay valid without a lock.
	for (Receiver& receiver : receivers)
		senders.emplace_back(SendInOrder, &receiver, std::cref(messages));
	// Joining comes before the statuses are read, and keeps `messages` alive while threads still
	// refer to it.
	for (std::thread& sender : senders)
		sender.join();
	std::vector<BroadcastFailure> failures;
	for (const Receiver& receiver : receivers) {
		if (receiver.status != B_OK)
			failures.push_back({receiver.team, receiver.signature, receiver.status});
	}
	return failures;
}
