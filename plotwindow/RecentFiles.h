// RecentFiles: the freedesktop list of recently used files, the XBEL file
// $XDG_DATA_HOME/recently-used.xbel (else ~/.local/share/recently-used.xbel)
// that the desktop's programs and file choosers share. A file is added with
// its type and the program that used it, in the form the others read; the
// entries of other programs are kept as they were.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

std::string RecentFilesPath();

// Adds `path` (absolute) to the list, or marks it used again: its type and,
// among its applications, `program` with the command "'program %u'" and one
// more use. The list is written whole beside the old one and renamed over it
// (TemporaryFile). B_OK, or the error, with `whyNot` saying why.
status_t AddRecentFile(const std::string& path, const char* mimeType, const char* program,
                       std::string* whyNot = nullptr);

// The files of the list whose type `accepts`, that still exist, most
// recently used first, at most `most`. None when there is no list or it does
// not read.
std::vector<std::string> RecentFiles(const std::function<bool(const std::string&)>& accepts,
                                     size_t most);
