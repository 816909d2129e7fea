// Prints a message as an indented tree: the what code, then each field's name,
// type, count and items, nested messages indented under their item.
#pragma once

#include <cstdio>
#include <string>

#include "BMessage.h"

// 'QVda' when all four bytes are printable ASCII, else the number.
std::string FourCCString(uint32 code);

void DumpMessage(const BMessage& message, FILE* out, int indent);
