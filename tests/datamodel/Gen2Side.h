// The version-2 side of the test that holds both generations in one program:
// what the version-2 data model gives, asked from code built with version 1.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// The display text a version-2 field of kind 'FLOT' and default format gives
// for `value`.
std::string Gen2FieldText(float value);
// The key of a new version-2 record.
int64 Gen2RecordKey();
// Opens `path` as a version-2 data file and raises the alert of a file that is
// not one.
void Gen2AlertWrongVersion(const char* path);
