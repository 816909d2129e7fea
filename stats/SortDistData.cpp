// Least-significant-digit radix sort of SDistData by value, three passes of 11,
// 11 and 10 bits; a pass whose digit is the same for every entry is skipped.
// A large sort runs on a team: each member counts the digits of its share of
// the entries, and scatters its share to where the counts of the members
// before it end, so that every pass keeps the order of equal digits as one
// thread would.
#include "SortDistData.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "WorkTeam.h"

namespace {

const int kPasses = 3;
const int kDigitBits[kPasses] = {11, 11, 10};
const int kDigitShift[kPasses] = {0, 11, 22};
const size_t kBuckets = 1 << 11;
// Below this a comparison sort wins over three histogram passes.
const size_t kSmallCount = 256;
// The entries a member of a sorting team is given at least.
const size_t kLeastEach = 1 << 16;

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

void SmallSort(SDistData* values, size_t count)
{
	std::sort(values, values + count, [](const SDistData& a, const SDistData& b) {
		return SortKey(a.value) < SortKey(b.value);
	});
}

// Calls visit(entries, n) for the runs of the pieces that cover the positions
// begin..end of the pieces laid end to end.
template <typename Visit>
void ForSpans(const std::vector<SDistPiece>& pieces, size_t begin, size_t end, Visit visit)
{
	size_t start = 0;
	for (const SDistPiece& piece : pieces) {
		if (start >= end)
			break;
		size_t stop = start + piece.count;
		size_t from = std::max(begin, start);
		size_t to = std::min(end, stop);
		if (from < to)
			visit(piece.entries + (from - start), to - from);
		start = stop;
	}
}

class RadixSort
{
public:
	RadixSort(const std::vector<SDistPiece>& pieces, size_t count, SDistData* sorted,
	          SDistData* buffer, bool piecesInSorted)
	    : fPieces(pieces), fCount(count), fSorted(sorted), fBuffer(buffer),
	      fPiecesInSorted(piecesInSorted), fTeam(WorkTeam::MembersFor(count, kLeastEach)),
	      fCounts(size_t(fTeam.Members()) * kPasses * kBuckets), fStarts(kPasses * kBuckets)
	{
	}

	void Run()
	{
		fTeam.Run([this](int member) { _Member(member); });
	}

private:
	size_t* _Counts(int member, int pass)
	{
		return fCounts.data() + (size_t(member) * kPasses + size_t(pass)) * kBuckets;
	}

	void _Member(int member);
	void _CountAll(int member, size_t begin, size_t end);
	void _Plan();
	void _Scatter(int member, int pass, const SDistData* from, size_t begin, size_t end,
	              SDistData* to);

	const std::vector<SDistPiece>& fPieces;
	const size_t fCount;
	SDistData* const fSorted;
	SDistData* const fBuffer;
	const bool fPiecesInSorted;
	WorkTeam fTeam;
	// Per member and pass, the count of every digit in the member's share.
	std::vector<size_t> fCounts;
	// Per pass, where each digit's entries start in the whole.
	std::vector<size_t> fStarts;
	bool fNeeded[kPasses] = {};
};

void RadixSort::_CountAll(int member, size_t begin, size_t end)
{
	size_t* counts[kPasses] = {_Counts(member, 0), _Counts(member, 1), _Counts(member, 2)};
	ForSpans(fPieces, begin, end, [&](const SDistData* entries, size_t n) {
		for (size_t i = 0; i < n; i++) {
			uint32 key = SortKey(entries[i].value);
			for (int pass = 0; pass < kPasses; pass++)
				counts[pass][Digit(key, pass)]++;
		}
	});
}

// Which passes move anything, and where each digit starts in each.
void RadixSort::_Plan()
{
	for (int pass = 0; pass < kPasses; pass++) {
		size_t* starts = fStarts.data() + size_t(pass) * kBuckets;
		size_t total = 0;
		fNeeded[pass] = true;
		for (size_t b = 0; b < kBuckets; b++) {
			size_t n = 0;
			for (int member = 0; member < fTeam.Members(); member++)
				n += _Counts(member, pass)[b];
			if (n == fCount)
				fNeeded[pass] = false;
			starts[b] = total;
			total += n;
		}
	}
}

void RadixSort::_Scatter(int member, int pass, const SDistData* from, size_t begin, size_t end,
                         SDistData* to)
{
	size_t offsets[kBuckets];
	memcpy(offsets, fStarts.data() + size_t(pass) * kBuckets, sizeof(offsets));
	for (int before = 0; before < member; before++) {
		const size_t* counts = _Counts(before, pass);
		for (size_t b = 0; b < kBuckets; b++)
			offsets[b] += counts[b];
	}
	auto place = [&](const SDistData* entries, size_t n) {
		for (size_t i = 0; i < n; i++)
			to[offsets[Digit(SortKey(entries[i].value), pass)]++] = entries[i];
	};
	if (from == nullptr)
		ForSpans(fPieces, begin, end, place);
	else
		place(from + begin, end - begin);
}

// The first pass that moves reads the pieces and writes where they are not;
// the passes after it go back and forth, and the entries end in `sorted`.
void RadixSort::_Member(int member)
{
	const size_t begin = fTeam.ShareBegin(fCount, member);
	const size_t end = fTeam.ShareEnd(fCount, member);
	_CountAll(member, begin, end);
	fTeam.Meet();
	if (member == 0)
		_Plan();
	fTeam.Meet();

	const SDistData* from = nullptr;
	SDistData* to = fPiecesInSorted ? fBuffer : fSorted;
	for (int pass = 0; pass < kPasses; pass++) {
		if (!fNeeded[pass])
			continue;
		if (from != nullptr) {
			size_t* counts = _Counts(member, pass);
			std::fill(counts, counts + kBuckets, 0);
			for (size_t i = begin; i < end; i++)
				counts[Digit(SortKey(from[i].value), pass)]++;
			fTeam.Meet();
		}
		_Scatter(member, pass, from, begin, end, to);
		fTeam.Meet();
		from = to;
		to = to == fBuffer ? fSorted : fBuffer;
	}
	if (from == fSorted || (from == nullptr && fPiecesInSorted))
		return;
	if (from != nullptr) {
		memcpy(fSorted + begin, from + begin, (end - begin) * sizeof(SDistData));
		return;
	}
	// Every entry has the same value: the pieces one after another.
	SDistData* into = fSorted + begin;
	ForSpans(fPieces, begin, end, [&](const SDistData* entries, size_t n) {
		memcpy(into, entries, n * sizeof(SDistData));
		into += n;
	});
}

} // namespace

void SortDistData(SDistData* values, size_t count, std::vector<SDistData>* scratch)
{
	if (count < 2)
		return;
	if (count < kSmallCount) {
		SmallSort(values, count);
		return;
	}
	std::vector<SDistData> ownBuffer;
	std::vector<SDistData>& buffer = scratch != nullptr ? *scratch : ownBuffer;
	if (buffer.size() < count)
		buffer.resize(count);
	std::vector<SDistPiece> whole = {{values, count}};
	RadixSort(whole, count, values, buffer.data(), true).Run();
}

void SortDistPieces(const std::vector<SDistPiece>& pieces, SDistData* sorted, SDistData* buffer)
{
	size_t count = 0;
	for (const SDistPiece& piece : pieces)
		count += piece.count;
	if (count >= kSmallCount) {
		RadixSort(pieces, count, sorted, buffer, false).Run();
		return;
	}
	SDistData* into = sorted;
	for (const SDistPiece& piece : pieces) {
		memmove(into, piece.entries, piece.count * sizeof(SDistData));
		into += piece.count;
	}
	SmallSort(sorted, count);
}
