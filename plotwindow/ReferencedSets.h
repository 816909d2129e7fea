// The sets of a version-2 data file another program sent by reference (or
// the desktop handed over), read from the descriptor the receiver holds it
// by, so that a sweep of the cache folder cannot take it away meanwhile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "platform/support/BMessage.h"

// Whether the refs message names a version-2 data file by its type.
bool IsDataFileReference(const BMessage& refs);

// The sets of the file held open as `fd`, which `refs` named: B_OK; else
// `whyNot` says in a few words why it cannot be opened (it changed or was cut
// short since it was sent, or it does not read as a version-2 data file) and
// `sets` is left empty.
status_t ReadReferencedSets(int fd, const BMessage& refs,
                            std::vector<std::unique_ptr<QVData>>* sets, std::string* whyNot);
