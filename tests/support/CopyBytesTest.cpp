// Large copies, shared out among the threads of the parallel passes.
#include "platform/support/CopyBytes.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A copy large enough to be shared out puts every byte in its place,
// however its length falls on the pieces.
TEST(CopyBytesTest, ALargeCopyPutsEveryByteInItsPlace)
{
	for (size_t size : {kLargeCopy, kLargeCopy + 12345}) {
		std::vector<unsigned char> from(size);
		for (size_t i = 0; i < size; i++)
			from[i] = static_cast<unsigned char>((i * 7919 + i / 251) & 0xff);
		std::vector<unsigned char> to(size + 1, 0xAA);
		CopyBytes(to.data(), from.data(), size);
		EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin())) << size;
		EXPECT_EQ(to[size], 0xAA) << "nothing past the end";
	}
}

} // namespace
