// Sets that travel by reference: whether a sender hands the sets themselves
// or the name of a version-2 data file holding them, and the message that
// names the file. One decision for every sender (the importer, qvsend, the
// scripting module), so that they agree on where the line lies.
#pragma once

#include <string>
#include <sys/stat.h>

#include "platform/support/BMessage.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/entry_ref.h"

enum ESetsTransfer
{
	kSendInline,
	kSendByReference,
};

// The message size above which sets go by reference unless the sender picks
// another: some 70,000 records of two fields. Above it the file, written and
// read on several threads and taken by the plotter without a message's
// copies, shows the sets sooner (a million records: 0.1 s against 0.55 s).
constexpr uint64 kDefaultReferenceSize = uint64(16) << 20;

// The fields a reference adds to "refs": the file's size and last change (in
// nanoseconds) as the sender left it.
extern const char* const kReferenceSizeField;
extern const char* const kReferenceChangeField;

// Inline when the message is at most `referenceSize` bytes and a message
// between programs holds it; by reference otherwise.
ESetsTransfer ChooseSetsTransfer(uint64 messageSize, uint64 referenceSize = kDefaultReferenceSize);

// A B_REFS_RECEIVED message naming the file at `path` (made absolute) with its
// size and last change now. B_ENTRY_NOT_FOUND with `whyNot` when it cannot be
// examined.
status_t MakeFileReference(const std::string& path, BMessage* message, std::string* whyNot);
// The same message for the file `ref` names, with the size and last change
// `info` gives.
void MakeFileReference(const entry_ref& ref, const struct stat& info, BMessage* message);

// Whether the open file `fd` is still the one the reference was made for:
// B_OK, or B_BAD_DATA with `whyNot` saying how it differs ("it changed after
// it was sent"). A reference without the fields (a file opened from the
// desktop) is taken as it is.
status_t CheckFileReference(const BMessage& message, int fd, std::string* whyNot);
