// A folder only its user may enter: the roster's and the cache of data files
// sent by reference. Another user who could put a file or a link there could
// make a program read or remove what they chose.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// Makes `folder` (mode 0700) when missing and checks that it is a directory,
// not a link, owned by the user and closed to everyone else. B_NOT_ALLOWED
// with `whyNot` ("FOLDER is not a private WHAT: it belongs to user 1001")
// otherwise; `what` names the folder's use ("roster folder").
status_t MakePrivateFolder(const std::string& folder, const char* what, std::string* whyNot);
