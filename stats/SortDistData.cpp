// Least-significant-digit radix sort of SDistData by value, three passes of 11,
// 11 and 10 bits; a pass whose digit is the same for every entry is skipped.
// A large sort runs its passes in parallel (see RadixSort); every pass keeps
// the order of entries of equal digits as one thread would.
#include "stats/SortDistData.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>

#include "platform/support/Parallel.h"

namespace {

const int kPasses = 3;
const int kDigitBits[kPasses] = {11, 11, 10};
const int kDigitShift[kPasses] = {0, 11, 22};
const size_t kBuckets = 1 << 11;
// Below this a comparison sort wins over three histogram passes.
const size_t kSmallCount = 256;
// The entries a chunk of a shared sort holds at least.
const size_t kLeastEach = 1 << 16;

inline uint32 SortKey(float value)
{
	return DistSortKey(value);
}

inline uint32 Digit(uint32 key, int pass)
{
	return (key >> kDigitShift[pass]) & ((1u << kDigitBits[pass]) - 1);
}

void SmallSort(SDistData* values, size_t count)
{
	std::stable_sort(values, values + count, [](const SDistData& a, const SDistData& b) {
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

// The entries are cut into chunks, and every pass is a step of a task per
// chunk, each step done before the next begins: the counts of its digits in
// each chunk tell every chunk where its entries of each digit go, after those
// of the chunks before it.
class RadixSort
{
public:
	RadixSort(const std::vector<SDistPiece>& pieces, size_t count, SDistData* sorted,
	          SDistData* buffer, bool piecesInSorted);
	void Run();

private:
	// Where chunk `chunk` begins; it ends where the next one begins.
	size_t _Begin(size_t chunk) const
	{
		size_t most = fCount % fChunks;
		return fCount / fChunks * chunk + std::min(chunk, most);
	}
	template <typename Work> void _EachChunk(const Work& work) { ParallelForEach(fChunks, work); }
	size_t* _Counts(size_t chunk, int pass)
	{
		return fCounts.data() + (chunk * kPasses + size_t(pass)) * kBuckets;
	}

	void _CountAll(size_t chunk);
	void _Plan();
	void _Offsets(int pass);
	void _Scatter(int move, size_t chunk);
	void _CountNext(int move, size_t chunk);
	void _Finish(size_t chunk);

	const std::vector<SDistPiece>& fPieces;
	const size_t fCount;
	SDistData* const fSorted;
	SDistData* const fBuffer;
	const bool fPiecesInSorted;
	const size_t fChunks;
	// Per chunk and pass, the count of every digit in the chunk; turned into
	// where the chunk's entries of that digit go next.
	std::vector<size_t> fCounts;
	// The passes that move anything, in order, and where each reads and
	// writes; a null source is the pieces.
	int fPassOf[kPasses] = {};
	int fMoves = 0;
	const SDistData* fFrom[kPasses] = {};
	SDistData* fTo[kPasses] = {};
};

RadixSort::RadixSort(const std::vector<SDistPiece>& pieces, size_t count, SDistData* sorted,
                     SDistData* buffer, bool piecesInSorted)
    : fPieces(pieces), fCount(count), fSorted(sorted), fBuffer(buffer),
      fPiecesInSorted(piecesInSorted),
      fChunks(std::clamp<size_t>(count / kLeastEach, 1, 2 * size_t(ParallelThreads()))),
      fCounts(fChunks * kPasses * kBuckets)
{
}

void RadixSort::Run()
{
	_EachChunk([this](size_t chunk) { _CountAll(chunk); });
	_Plan();
	for (int move = 0; move < kPasses; move++) {
		_EachChunk([this, move](size_t chunk) { _Scatter(move, chunk); });
		if (move + 1 < kPasses) {
			_EachChunk([this, move](size_t chunk) { _CountNext(move, chunk); });
			if (move + 1 < fMoves)
				_Offsets(fPassOf[move + 1]);
		}
	}
	_EachChunk([this](size_t chunk) { _Finish(chunk); });
}

void RadixSort::_CountAll(size_t chunk)
{
	size_t* counts[kPasses] = {_Counts(chunk, 0), _Counts(chunk, 1), _Counts(chunk, 2)};
	ForSpans(fPieces, _Begin(chunk), _Begin(chunk + 1), [&](const SDistData* entries, size_t n) {
		for (size_t i = 0; i < n; i++) {
			uint32 key = SortKey(entries[i].value);
			for (int pass = 0; pass < kPasses; pass++)
				counts[pass][Digit(key, pass)]++;
		}
	});
}

// Which passes move anything: one whose digit is the same for every entry
// does not. The first pass that moves reads the pieces and writes where they
// are not; the passes after it go back and forth.
void RadixSort::_Plan()
{
	for (int pass = 0; pass < kPasses; pass++) {
		bool moves = true;
		for (size_t b = 0; b < kBuckets && moves; b++) {
			size_t n = 0;
			for (size_t chunk = 0; chunk < fChunks; chunk++)
				n += _Counts(chunk, pass)[b];
			moves = n != fCount;
		}
		if (moves)
			fPassOf[fMoves++] = pass;
	}
	const SDistData* from = nullptr;
	SDistData* to = fPiecesInSorted ? fBuffer : fSorted;
	for (int move = 0; move < fMoves; move++) {
		fFrom[move] = from;
		fTo[move] = to;
		from = to;
		to = to == fBuffer ? fSorted : fBuffer;
	}
	if (fMoves > 0)
		_Offsets(fPassOf[0]);
}

void RadixSort::_Offsets(int pass)
{
	size_t start = 0;
	for (size_t b = 0; b < kBuckets; b++) {
		for (size_t chunk = 0; chunk < fChunks; chunk++) {
			size_t* counts = _Counts(chunk, pass);
			size_t n = counts[b];
			counts[b] = start;
			start += n;
		}
	}
}

void RadixSort::_Scatter(int move, size_t chunk)
{
	if (move >= fMoves)
		return;
	const int pass = fPassOf[move];
	size_t* offsets = _Counts(chunk, pass);
	SDistData* to = fTo[move];
	auto place = [&](const SDistData* entries, size_t n) {
		for (size_t i = 0; i < n; i++)
			to[offsets[Digit(SortKey(entries[i].value), pass)]++] = entries[i];
	};
	if (fFrom[move] == nullptr)
		ForSpans(fPieces, _Begin(chunk), _Begin(chunk + 1), place);
	else
		place(fFrom[move] + _Begin(chunk), _Begin(chunk + 1) - _Begin(chunk));
}

// The counts of the next moving pass's digit, chunk by chunk of what this
// move wrote.
void RadixSort::_CountNext(int move, size_t chunk)
{
	if (move + 1 >= fMoves)
		return;
	const int pass = fPassOf[move + 1];
	size_t* counts = _Counts(chunk, pass);
	std::fill(counts, counts + kBuckets, 0);
	const SDistData* entries = fTo[move];
	for (size_t i = _Begin(chunk); i < _Begin(chunk + 1); i++)
		counts[Digit(SortKey(entries[i].value), pass)]++;
}

// The entries end in `sorted`.
void RadixSort::_Finish(size_t chunk)
{
	const size_t begin = _Begin(chunk);
	const size_t end = _Begin(chunk + 1);
	if (fMoves > 0) {
		if (fTo[fMoves - 1] != fSorted)
			memcpy(fSorted + begin, fTo[fMoves - 1] + begin, (end - begin) * sizeof(SDistData));
		return;
	}
	if (fPiecesInSorted)
		return;
	// Every entry has the same value: the pieces one after another.
	SDistData* into = fSorted + begin;
	ForSpans(fPieces, begin, end, [&](const SDistData* entries, size_t n) {
		memcpy(into, entries, n * sizeof(SDistData));
		into += n;
	});
}

} // namespace

// Rooms of less than two huge pages take what they need.
static const size_t kHugePage = 2 << 20;

void SLargeRoomFree::operator()(void* room) const
{
	::operator delete[](room, std::align_val_t(alignment));
}

void* TakeLargeRoom(size_t bytes, size_t* alignment)
{
	bytes = std::max<size_t>(bytes, 1);
	*alignment = alignof(std::max_align_t);
	if (bytes >= 2 * kHugePage) {
		*alignment = kHugePage;
		bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
	}
	void* room = ::operator new[](bytes, std::align_val_t(*alignment));
	if (*alignment == kHugePage)
		madvise(room, bytes, MADV_HUGEPAGE);
	return room;
}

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
