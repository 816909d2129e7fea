// A version-2 data file opened in a plotter: read as the plot document of its
// sets, so that it opens wherever a document does (the command line, File ▸
// Open…, the desktop, an export). No toolkit, and no data-model generation in
// the interface: the reading is the version-2 model's, the sets the version-1
// model's.
#pragma once

#include <cstddef>
#include <string>

#include "platform/support/BMessage.h"

// Whether `size` bytes start as a version-2 data file does ('DFv2').
bool IsDataFileHead(const void* data, size_t size);

// The 'QVda' message a plot document of the file's sets holds, one deep archive
// under "qvdataset" per set in the file's order. The records keep their keys,
// names, statuses, mark colours and values (a document keeps no use flags: a
// valid value is one to use); 'DBLE' fields
// become 'FLOT' fields of the values narrowed, as the plotters draw floats, and
// fields of other kinds keep their kind with no valid value. A set that selects
// no X field (a converted old file) takes its first field as X and its second
// as Y. B_BAD_DATA, with `whyNot` saying how, when the bytes are not a whole
// data file; B_MESSAGE_TOO_BIG when the sets would not fit a message. The
// document is left as it was then.
status_t ReadDataFileDocument(const void* data, size_t size, BMessage* document,
                              std::string* whyNot);
