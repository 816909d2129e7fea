// Prints flattened message bytes as an indented tree: the what code, then each
// field's name, type, count and items, nested messages indented under their
// item. The bytes are walked in place, nothing of them is copied.
#pragma once

#include <cstdio>
#include <string>

#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"

// 'QVda' when all four bytes are printable ASCII, else the number.
std::string FourCCString(uint32 code);

// Whether the bytes are UTF-8 (shortest forms, no surrogates, up to U+10FFFF).
bool IsValidUtf8(const char* text, size_t length);

// Prints nothing and gives B_BAD_VALUE, with `whyNot` saying why, when the
// bytes are not a flattened message.
status_t DumpFlattened(const void* data, size_t size, FILE* out, std::string* whyNot = nullptr);
