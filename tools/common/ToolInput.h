// Reading a tool's input whole: a file in large reads straight into the
// buffer that keeps its bytes, or standard input (the path "-"), a pipe or
// another stream without a size to its end, so that a tool may stand in a pipe.
#pragma once

#include <string>

#include "platform/support/ByteBuffer.h"

// Whether the path names standard input.
bool IsStandardInput(const std::string& path);

// The path as messages name it: "standard input" for "-".
std::string InputName(const std::string& path);

// False with `whyNot` and `bytes` empty when the input cannot be read whole:
// the system's reason, or "too large for the memory (N bytes)".
bool ReadInput(const std::string& path, ByteBuffer* bytes, std::string* whyNot);
