// Sorting sample entries ascending by value, colours carried along.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "stats/KSDistribution.h"

// The float's bits as an unsigned number that orders like the float, the
// order the sorts below give: negative values flipped whole, positive ones
// with the sign bit set.
inline uint32 DistSortKey(float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
}

// A radix sort over the float's bits: linear in the count, and a total order
// even for the values a comparison cannot rank (-0 before +0, NaNs at the ends).
// Entries of the same value keep their order. `scratch`, when given, is grown
// as needed and kept by the caller for the next sort; otherwise a buffer is
// made for this one. A large sample is sorted on several threads, with the
// same result.
void SortDistData(SDistData* values, size_t count, std::vector<SDistData>* scratch = nullptr);

// Room for items that is not cleared when made. A large one is laid in huge
// pages where the system offers them: the scattered writes of a sort then
// miss the processor's address cache far less, and the first writes fault a
// page in for every 2 MiB instead of every 4 KiB.
struct SLargeRoomFree
{
	size_t alignment;
	void operator()(void* room) const;
};
template <typename T> using SLargeRoom = std::unique_ptr<T[], SLargeRoomFree>;
// `bytes` of room, and the alignment it is freed with.
void* TakeLargeRoom(size_t bytes, size_t* alignment);
template <typename T> SLargeRoom<T> MakeLargeRoom(size_t count)
{
	size_t alignment;
	void* room = TakeLargeRoom(std::max<size_t>(count, 1) * sizeof(T), &alignment);
	return SLargeRoom<T>(static_cast<T*>(room), SLargeRoomFree{alignment});
}
using SDistRoom = SLargeRoom<SDistData>;
inline SDistRoom MakeDistRoom(size_t count)
{
	return MakeLargeRoom<SDistData>(count);
}

// Entries gathered in pieces, for instance one per thread that read them.
struct SDistPiece
{
	const SDistData* entries;
	size_t count;
};

// Sorts the entries of the pieces, taken one after another, into `sorted`
// (room for all of them), in the order SortDistData gives them. `buffer` has
// room for as many entries and may hold the pieces themselves; `sorted` may
// not. Both are written over.
void SortDistPieces(const std::vector<SDistPiece>& pieces, SDistData* sorted, SDistData* buffer);
