// Sorting sample entries ascending by value, colours carried along.
#pragma once

#include <cstddef>
#include <vector>

#include "KSDistribution.h"

// A radix sort over the float's bits: linear in the count, and a total order
// even for the values a comparison cannot rank (-0 before +0, NaNs at the ends).
// `scratch`, when given, is grown as needed and kept by the caller for the next
// sort; otherwise a buffer is made for this one.
void SortDistData(SDistData* values, size_t count, std::vector<SDistData>* scratch = nullptr);
