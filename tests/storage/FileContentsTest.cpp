// Whole files read on several threads: every byte in its place however the
// file is cut among the threads, and a file shorter than it said is refused.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/BFile.h"
#include "platform/storage/FileContents.h"
#include "platform/support/BDataIO.h"
#include "tests/common/TempFolder.h"

namespace {

std::string Pattern(size_t size)
{
	std::string bytes(size, '\0');
	for (size_t i = 0; i < size; i++)
		bytes[i] = char((i * 7919 + i / 251) & 0xff);
	return bytes;
}

TEST(FileContentsTest, EveryByteInItsPlaceHoweverTheFileIsCut)
{
	TempFolder folder;
	for (size_t size : {size_t(0), size_t(1), size_t(4093), size_t(1000003)}) {
		const std::string path = folder / ("file-" + std::to_string(size));
		const std::string written = Pattern(size);
		std::ofstream(path, std::ios::binary) << written;
		// One thread, a few, and as many as the reader takes.
		for (size_t perThread : {kFileBytesPerThread, size / 3 + 1, size_t(1)}) {
			BFile file(path.c_str(), B_READ_ONLY);
			ASSERT_EQ(file.InitCheck(), B_OK);
			ByteBuffer bytes;
			ASSERT_EQ(ReadFileContents(&file, &bytes, perThread), B_OK) << size;
			ASSERT_EQ(bytes.size(), size);
			EXPECT_TRUE(size == 0 || std::string(bytes.data(), bytes.size()) == written)
			    << size << " bytes, " << perThread << " a thread";
		}
	}
}

// A stream that says it is longer than it is, as a file cut short while it
// is read.
class ShrunkIO : public BMallocIO
{
public:
	status_t GetSize(off_t* size) const override
	{
		status_t status = BMallocIO::GetSize(size);
		*size += 100;
		return status;
	}
};

TEST(FileContentsTest, AFileThatEndsEarlyIsAnErrorAndLeavesNothing)
{
	for (size_t perThread : {kFileBytesPerThread, size_t(1000)}) {
		ShrunkIO stream;
		const std::string written = Pattern(10000);
		ASSERT_EQ(stream.Write(written.data(), written.size()), ssize_t(written.size()));
		ByteBuffer bytes;
		bytes.assign("old", 3);
		EXPECT_EQ(ReadFileContents(&stream, &bytes, perThread), B_IO_ERROR) << perThread;
		EXPECT_EQ(bytes.size(), 0u);
	}
}

} // namespace
