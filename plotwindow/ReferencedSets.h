// The sets of a version-2 data file read straight from the file: one another
// program sent by reference (or the desktop handed over), read from the
// descriptor the receiver holds it by, so that a sweep of the cache folder
// cannot take it away meanwhile; or one opened as a document, whatever its
// name, from File ▸ Open or an export.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"

// Whether the refs message names a version-2 data file by its type.
bool IsDataFileReference(const BMessage& refs);

// Whether the file's first bytes are a version-2 data file's, whatever its
// name and type.
bool StartsAsDataFile(const entry_ref& ref);

// The sets of the file held open as `fd`, which `refs` named: B_OK; else
// `whyNot` says in a few words why it cannot be opened (it changed or was cut
// short since it was sent, or it does not read as a version-2 data file) and
// `sets` is left empty.
status_t ReadReferencedSets(int fd, const BMessage& refs,
                            std::vector<std::unique_ptr<QVData>>* sets, std::string* whyNot);

// The sets of the version-2 data file at `ref`, read straight from it: B_OK;
// B_ENTRY_NOT_FOUND when it cannot be read, B_BAD_VALUE when it does not read
// whole, B_BAD_DATA when it holds no set, each with `why` a sentence about
// `subject` ("it does not read as a version-2 data file: set 1 …", "it holds
// no data set").
status_t ReadDataFileAt(const entry_ref& ref, const std::string& subject,
                        std::vector<std::unique_ptr<QVData>>* sets, std::string* why);
