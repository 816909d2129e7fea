// The radix sort of sample entries.
#include "SortDistData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

uint64 Pair(const SDistData& entry)
{
	uint32 bits;
	memcpy(&bits, &entry.value, 4);
	uint32 color;
	memcpy(&color, &entry.color, 4);
	return (uint64(bits) << 32) | color;
}

// Sorted ascending, and the same (value, colour) pairs as before: every colour
// travelled with its value.
void ExpectSortedPermutation(std::vector<SDistData> entries)
{
	std::vector<SDistData> sorted = entries;
	SortDistData(sorted.data(), sorted.size());
	for (size_t i = 1; i < sorted.size(); i++)
		ASSERT_LE(sorted[i - 1].value, sorted[i].value) << "at " << i;
	std::vector<uint64> before, after;
	for (const SDistData& e : entries)
		before.push_back(Pair(e));
	for (const SDistData& e : sorted)
		after.push_back(Pair(e));
	std::sort(before.begin(), before.end());
	std::sort(after.begin(), after.end());
	EXPECT_EQ(before, after);
}

TEST(SortDistDataTest, SortsAndCarriesColours)
{
	std::mt19937 random(11);
	for (size_t count : {0, 1, 2, 100, 255, 256, 1000, 100000}) {
		std::uniform_real_distribution<float> uniform(-1e6f, 1e6f);
		std::uniform_int_distribution<int> colour(0, 255);
		std::vector<SDistData> entries(count);
		for (SDistData& e : entries)
			e = {uniform(random), {uint8(colour(random)), 0, 0, uint8(colour(random) & 1)}};
		ExpectSortedPermutation(entries);
	}
}

TEST(SortDistDataTest, AwkwardValues)
{
	std::vector<SDistData> entries;
	const float awkward[] = {0.0f,    -0.0f,    INFINITY, -INFINITY, 1e-45f, -1e-45f,
	                         3.4e38f, -3.4e38f, 1,        1,         1,      -1};
	for (int repeat = 0; repeat < 40; repeat++)
		for (float v : awkward)
			entries.push_back({v, {uint8(repeat), 0, 0, 0}});
	ExpectSortedPermutation(entries);

	// All equal: every pass is skipped and nothing moves.
	std::vector<SDistData> same(5000, SDistData{42.5f, {1, 2, 3, 1}});
	ExpectSortedPermutation(same);
}

} // namespace
