// Files a test writes for a program and reads back from it: flattened
// messages, and the messages a listening peer saved into a folder.
#pragma once

#include <string>
#include <vector>

#include "platform/support/BMessage.h"

// Whether anything (a file, a folder, a dangling link) has the name.
bool Exists(const std::string& path);
// The whole file, empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);

std::string FlatBytes(const BMessage& message);
// `body` behind the 4-byte little-endian `length`, as a message crosses the wire.
std::string WithLength(uint32 length, const std::string& body);
bool WriteMessageFile(const std::string& path, const BMessage& message);
// False when the file cannot be read or does not hold a whole message.
bool ReadMessageFile(const std::string& path, BMessage* message);
// The names of the files in `folder` ending in `suffix`, sorted; hidden files
// (a message still being written) are left out.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix = ".msg");
// Every name in `folder`, hidden ones too, sorted.
std::vector<std::string> EntriesIn(const std::string& folder);

// Makes record `record` of the data set at "qvdataset" `set` of a 'QVda'
// message declare one field more than it holds, as a damaged file's does: a
// reader refuses that record. False when there is no such record.
bool DamageRecord(BMessage* document, int32 set, int32 record);
