// The suite's files that are not flattened messages: the version-2 data file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// True when the bytes start with a version-2 data file's magic.
bool IsDataFile(std::string_view bytes);

// Prints a version-2 data file as a tree or as JSON; false with `whyNot` filled
// when it cannot be read.
bool ShowDataFile(std::string_view bytes, bool asJson, FILE* out, std::string* whyNot);
