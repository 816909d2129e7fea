// Least-significant-digit radix sort of SDistData by value, three passes of 11,
// 11 and 10 bits; a pass whose digit is the same for every entry is skipped.
#include "SortDistData.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const int kDigitBits[3] = {11, 11, 10};
const int kDigitShift[3] = {0, 11, 22};
const size_t kBuckets = 1 << 11;
// Below this a comparison sort wins over three histogram passes.
const size_t kSmallCount = 256;

// The float's bits as an unsigned number that orders like the float: negative
// values flipped whole, positive ones with the sign bit set.
inline uint32 SortKey(float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
}

inline uint32 Digit(uint32 key, int pass)
{
	return (key >> kDigitShift[pass]) & ((1u << kDigitBits[pass]) - 1);
}

} // namespace

void SortDistData(SDistData* values, size_t count, std::vector<SDistData>* scratch)
{
	if (count < 2)
		return;
	if (count < kSmallCount) {
		std::sort(values, values + count, [](const SDistData& a, const SDistData& b) {
			return SortKey(a.value) < SortKey(b.value);
		});
		return;
	}

	std::unique_ptr<size_t[]> histogram(new size_t[3 * kBuckets]());
	for (size_t i = 0; i < count; i++) {
		uint32 key = SortKey(values[i].value);
		for (int pass = 0; pass < 3; pass++)
			histogram[pass * kBuckets + Digit(key, pass)]++;
	}

	std::vector<SDistData> ownBuffer;
	std::vector<SDistData>& buffer = scratch != nullptr ? *scratch : ownBuffer;
	if (buffer.size() < count)
		buffer.resize(count);
	SDistData* from = values;
	SDistData* to = buffer.data();
	for (int pass = 0; pass < 3; pass++) {
		size_t* offsets = histogram.get() + pass * kBuckets;
		if (offsets[Digit(SortKey(from[0].value), pass)] == count)
			continue;
		size_t total = 0;
		for (size_t b = 0; b < kBuckets; b++) {
			size_t n = offsets[b];
			offsets[b] = total;
			total += n;
		}
		for (size_t i = 0; i < count; i++)
			to[offsets[Digit(SortKey(from[i].value), pass)]++] = from[i];
		std::swap(from, to);
	}
	if (from != values)
		memcpy(values, from, count * sizeof(SDistData));
}
