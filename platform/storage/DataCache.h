// DataCache: the user's folder where sets too large for a message wait, as
// version-2 data files, for the programs they were sent to
// ($XDG_CACHE_HOME/quorvel, else ~/.cache/quorvel; private as the roster
// folder is).
//
// Who uses a file there holds a shared lock on it: its sender while it runs,
// and each program it was sent to from the moment the reference arrives until
// it quits (it shows the sets meanwhile). A file nobody holds is removed by
// the next program that sweeps the folder (every sender before it writes, each
// plotter as it quits) once it is older than kUnclaimedSeconds, the time a
// receiver has to take hold of what it was sent; a kill leaves nothing for
// longer.
#pragma once

#include <ctime>
#include <string>

#include "platform/support/SupportDefs.h"

// The cache's files are named "sets-<pid>-<time>.qvd2".
extern const char* const kCachedSetsPrefix;
constexpr time_t kUnclaimedSeconds = 300;

// The folder, made when missing; B_NOT_ALLOWED with `whyNot` naming it when it
// is not the user's own, B_ENTRY_NOT_FOUND without a home folder.
status_t DataCacheFolder(std::string* folder, std::string* whyNot);

// A name for a new file in the cache folder, unused when it was made.
std::string NewCacheFilePath(const std::string& folder);

// Removes the cache files in `folder` that nobody holds and that were last
// changed more than kUnclaimedSeconds before `now`.
void RemoveUnusedCacheFiles(const std::string& folder, time_t now);

// Opens `path` for reading with a shared lock, so that no sweep removes it
// while the descriptor is open; -1 when it cannot be opened or locked.
int HoldFile(const std::string& path);
