// Tags and bounds on streams.
#include "datamodel/gen2/StreamUtil.h"

#include <cstdio>

namespace v2 {

// The tag is written in the machine's byte order, and ReadTag compares it in the same order.
status_t WriteTag(BDataIO* stream, uint32 tag)
{
	return stream->WriteExactly(&tag, sizeof(tag));
}

bool ReadTag(BDataIO* stream, uint32 tag)
{
	uint32 read = 0;
	ssize_t got = 0;
	// A stream may hand over fewer bytes than asked, so reading goes on until four have come or
	// the stream ends or fails.
	while (got < 4) {
		ssize_t moved = stream->Read(reinterpret_cast<char*>(&read) + got, size_t(4 - got));
		if (moved <= 0)
			break;
		got += moved;
	}
	if (got == 4 && read == tag)
		return true;
	// Steps back by what was really read, so a tag cut short at the end of the stream is put back
	// as well.
	if (BPositionIO* positional = dynamic_cast<BPositionIO*>(stream); positional && got > 0)
		positional->Seek(-got, SEEK_CUR);
	return false;
}

off_t BytesLeft(BDataIO* stream)
{
	BPositionIO* positional = dynamic_cast<BPositionIO*>(stream);
	off_t size;
	if (positional == nullptr || positional->GetSize(&size) != B_OK)
		return -1;
	off_t position = positional->Position();
	// A position beyond the end counts as nothing left, which keeps -1 for streams that cannot
	// tell.
	return position >= 0 && position <= size ? size - position : 0;
}

} // namespace v2
