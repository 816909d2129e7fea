// The radix sort of sample entries.
#include "stats/SortDistData.h"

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

// Too few to be worth the passes: the comparison sort keeps equal values in
// their order too.
TEST(SortDistDataTest, ASmallSortKeepsTheOrderOfEqualValues)
{
	for (size_t count : {17, 100, 255}) {
		std::vector<SDistData> entries(count);
		for (size_t i = 0; i < count; i++)
			entries[i] = {float((i * 7919) % 5), {uint8(i), 0, 0, 1}};
		std::vector<SDistData> expected = entries;
		std::stable_sort(expected.begin(), expected.end(),
		                 [](const SDistData& a, const SDistData& b) { return a.value < b.value; });
		SortDistData(entries.data(), count);
		EXPECT_EQ(memcmp(entries.data(), expected.data(), count * sizeof(SDistData)), 0)
		    << count << " entries";
	}
}

// Large enough to be shared out: equal values keep their order, as one thread keeps
// them, whether the entries come whole or gathered in pieces of any length
// (some empty) with gaps between them. The sets are chosen so that three, one,
// two and no passes move anything.
TEST(SortDistDataTest, SharedSortKeepsTheOrderOfEqualValues)
{
	const struct
	{
		const char* what;
		size_t count;
		float (*value)(std::mt19937&);
	} cases[] = {
	    {"ties over a wide range", 1000003,
	     [](std::mt19937& r) { return float(r() % 1000) * 0.5f - 100; }},
	    {"only the middle digit differs", 300000,
	     [](std::mt19937& r) { return 1 + float(r() % 2048) / 4096; }},
	    {"the top digit is the same", 400000,
	     [](std::mt19937& r) { return 1 + float(r() % (1 << 22)) * 0x1p-23f; }},
	    {"all equal", 300000, [](std::mt19937&) { return 42.5f; }},
	};
	for (const auto& c : cases) {
		std::mt19937 random(7);
		std::vector<SDistData> entries(c.count);
		for (size_t i = 0; i < c.count; i++)
			entries[i] = {c.value(random), {uint8(i), uint8(i >> 8), uint8(i >> 16), 1}};
		std::vector<SDistData> expected = entries;
		std::stable_sort(expected.begin(), expected.end(),
		                 [](const SDistData& a, const SDistData& b) { return a.value < b.value; });
		auto same = [&](const std::vector<SDistData>& sorted) {
			return memcmp(sorted.data(), expected.data(), c.count * sizeof(SDistData)) == 0;
		};

		std::vector<SDistData> whole = entries;
		SortDistData(whole.data(), whole.size());
		EXPECT_TRUE(same(whole)) << c.what;

		// Pieces in the buffer itself, as the gathering leaves them.
		std::vector<SDistData> buffer(c.count + 1000);
		std::vector<SDistPiece> pieces;
		size_t from = 0;
		for (size_t at = 0, length = 1; from < c.count;
		     at += length + 37, length = length * 3 + 11) {
			length = std::min(length, c.count - from);
			memcpy(&buffer[at], &entries[from], length * sizeof(SDistData));
			pieces.push_back({&buffer[at], length});
			pieces.push_back({&buffer[at], 0});
			from += length;
		}
		std::vector<SDistData> sorted(c.count);
		SortDistPieces(pieces, sorted.data(), buffer.data());
		EXPECT_TRUE(same(sorted)) << c.what << ", in pieces";
	}
}

} // namespace
