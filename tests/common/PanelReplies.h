// The messages the file panels send a window, made by hand: the save panel's
// reply naming a folder and a name, and the open panel's refs.
#pragma once

#include <string>

#include "platform/interface/BFilePanel.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"

inline BMessage SaveReply(const std::string& directory, const std::string& name)
{
	BMessage reply(B_SAVE_REQUESTED);
	entry_ref ref(directory.c_str(), nullptr);
	reply.AddRef("directory", &ref);
	reply.AddString("name", name.c_str());
	return reply;
}

// Refs to the named files of one folder, in order.
inline BMessage Refs(const std::string& directory, std::initializer_list<std::string> names)
{
	BMessage refs(B_REFS_RECEIVED);
	for (const std::string& name : names) {
		entry_ref ref(directory.c_str(), name.c_str());
		refs.AddRef("refs", &ref);
	}
	return refs;
}
