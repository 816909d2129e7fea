// BroadcastToClients: walk the roster's list from its last entry to its first.
#include "BroadcastToClients.h"

#include <cstring>
#include <vector>

#include "BMessenger.h"
#include "BRoster.h"

void BroadcastToClients(const char* pattern, BMessage* message)
{
	std::vector<team_id> teams;
	be_roster->GetAppList(&teams);
	for (auto team = teams.rbegin(); team != teams.rend() && message != nullptr; ++team) {
		app_info info;
		if (be_roster->GetRunningAppInfo(*team, &info) != B_OK)
			continue;
		if (pattern == nullptr || strstr(info.signature, pattern) == nullptr)
			continue;
		BMessenger messenger(nullptr, *team);
		if (messenger.IsValid())
			messenger.SendMessage(message, nullptr, kBroadcastPeerTimeout);
	}
	delete message;
}
