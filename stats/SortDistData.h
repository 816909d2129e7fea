// Sorting sample entries ascending by value, colours carried along.
#pragma once

#include <cstddef>

#include "KSDistribution.h"

// A radix sort over the float's bits: linear in the count, and a total order
// even for the values a comparison cannot rank (-0 before +0, NaNs at the ends).
void SortDistData(SDistData* values, size_t count);
