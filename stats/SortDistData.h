// Sorting sample entries ascending by value, colours carried along.
#pragma once

#include <cstddef>
#include <vector>

#include "KSDistribution.h"

// A radix sort over the float's bits: linear in the count, and a total order
// even for the values a comparison cannot rank (-0 before +0, NaNs at the ends).
// Entries of the same value keep their order. `scratch`, when given, is grown
// as needed and kept by the caller for the next sort; otherwise a buffer is
// made for this one. A large sample is sorted on several threads, with the
// same result.
void SortDistData(SDistData* values, size_t count, std::vector<SDistData>* scratch = nullptr);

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
