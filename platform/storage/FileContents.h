// Reading a whole file into memory the way a large document wants it: the
// bytes go straight into the buffer that keeps them, in large reads shared by
// a few threads, with nothing zeroed or copied first.
#pragma once

#include "platform/support/ByteBuffer.h"
#include "platform/support/SupportDefs.h"

class BPositionIO;

// A thread a piece of this size, up to a few threads: the reads are copies
// out of the page cache, and most of their time goes on the first touch of
// the buffer's new pages, which the threads share.
constexpr size_t kFileBytesPerThread = 64 << 20;

// The file's bytes, as many as its size when called, in `bytes`, a thread
// reading each `bytesPerThread` of them; its ReadAt is called from several
// threads at once, as a BFile's may be. B_OK; the file's error; or
// B_IO_ERROR when it ends before that size (it shrank while being read). On
// an error `bytes` is left empty.
status_t ReadFileContents(BPositionIO* file, ByteBuffer* bytes,
                          size_t bytesPerThread = kFileBytesPerThread);
