// The memory streams that messages and data files are read from and written to.
#include <gtest/gtest.h>

#include "platform/support/BDataIO.h"

// Shows where the two memory streams part: BMallocIO grows to take what is written, while
// BMemoryIO stops at the buffer it was given. Plain reads and writes return the bytes moved; the
// Exactly forms make a short count an error.
TEST(DataIO, MallocIOGrowsAndSeeks)
{
	BMallocIO io;
	EXPECT_EQ(io.Write("abcdef", 6), 6);
	EXPECT_EQ(io.Seek(2, SEEK_SET), 2);
	EXPECT_EQ(io.Write("XY", 2), 2);
	// Leaves a gap behind the six bytes, which the write at 10 fills with zeros, for 11 bytes in
	// all.
	EXPECT_EQ(io.Seek(10, SEEK_SET), 10);
	EXPECT_EQ(io.Write("Z", 1), 1);
	EXPECT_EQ(io.BufferLength(), 11u);
	char buffer[16] = {};
	EXPECT_EQ(io.ReadAt(0, buffer, sizeof(buffer)), 11);
	EXPECT_EQ(std::string(buffer, 6), "abXYef");
	EXPECT_EQ(buffer[7], 0);
	EXPECT_EQ(io.Seek(-1, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(io.Seek(-1, SEEK_END), 10);
	off_t size;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 11);
	EXPECT_EQ(io.Position(), 10);
}

TEST(DataIO, MemoryIOStaysInsideItsBuffer)
{
	char buffer[4] = {};
	BMemoryIO io(buffer, sizeof(buffer));
	EXPECT_EQ(io.Write("abcdef", 6), 4);
	EXPECT_EQ(io.Write("g", 1), 0);
	EXPECT_EQ(io.WriteExactly("g", 1), B_IO_ERROR);
	const char text[] = "xyz";
	BMemoryIO reader(text, 3);
	EXPECT_EQ(reader.Write("a", 1), B_NOT_ALLOWED);
	char out[8];
	EXPECT_EQ(reader.ReadExactly(out, 3), B_OK);
	EXPECT_EQ(reader.ReadExactly(out, 1), B_IO_ERROR);
}
