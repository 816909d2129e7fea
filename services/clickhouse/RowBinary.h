// An answer in the server's RowBinary form, read a row at a time as its
// pieces come: a row split between two pieces waits for the next.
#pragma once

#include <cstddef>
#include <string>

#include "platform/support/SupportDefs.h"

class RowBinaryReader
{
public:
	virtual ~RowBinaryReader() = default;

	void Take(const char* bytes, size_t length)
	{
		fPending.append(bytes, length);
		size_t used = 0;
		while (_Row(&used)) {
		}
		fPending.erase(0, used);
	}
	// True when the answer ended with a whole row.
	bool Whole() const { return fPending.empty(); }

protected:
	// One row from _Pending() at `*used`, `*used` moved past it; false when
	// it is not all there yet.
	virtual bool _Row(size_t* used) = 0;

	// A string's length at `*at`, an unsigned LEB128, `*at` moved past it;
	// false when it is not all there yet or runs past 64 bits.
	bool _Length(size_t* at, size_t* length) const
	{
		*length = 0;
		for (int shift = 0; shift < 64; shift += 7) {
			if (*at >= fPending.size())
				return false;
			uint8 byte = uint8(fPending[(*at)++]);
			*length |= size_t(byte & 0x7f) << shift;
			if ((byte & 0x80) == 0)
				return true;
		}
		return false;
	}

	const std::string& _Pending() const { return fPending; }

private:
	std::string fPending;
};
