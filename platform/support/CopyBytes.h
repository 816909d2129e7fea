// A copy of many bytes, made on several threads when there are enough of them:
// most of the time of copying a large message goes on the first touch of the
// new pages, which the threads share.
#pragma once

#include <cstddef>

// Below this a copy is a plain memcpy; callers copying small items test for it
// first and spare the call.
constexpr size_t kLargeCopy = 32 << 20;

void CopyBytes(void* destination, const void* source, size_t size);
