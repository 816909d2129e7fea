// The suite's files that are not flattened messages: the version-2 data file.
#pragma once

#include <cstdio>
#include <string>

// True when the bytes start with a version-2 data file's magic.
bool IsDataFile(const std::string& bytes);

// Prints a version-2 data file as a tree or as JSON; false with `whyNot` filled
// when it cannot be read.
bool ShowDataFile(const std::string& bytes, bool asJson, FILE* out, std::string* whyNot);
