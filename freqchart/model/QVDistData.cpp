// Values, groups and fit of one displayed set.
#include "freqchart/model/QVDistData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "graph/MathHelpers.h"
#include "platform/support/Parallel.h"
#include "stats/KMProbits.h"

namespace {

const rgb_color kUnmarked = {216, 216, 216, 0};
// Fewer usable records than this give no distribution.
const int32 kMinimumRecords = 3;
// The records a gathering task reads at least, and how many records ahead of
// the one being read the walk asks for.
const size_t kRecordsEach = 1 << 15;
const long kAhead = 32;
// The values a grouping task counts at least.
const size_t kValuesEach = 1 << 16;
// Past this many changed records (or this share of the set) gathering and
// sorting every value again is the shorter way.
const size_t kFewestChanges = 4096;
const long kChangesShare = 32;

bool TakesPart(int16 status)
{
	return status == eDataNormal || status == eDataMarked;
}

// Where piece `piece` of `count` items cut into `pieces` begins; it ends where
// the next one begins.
size_t PieceBegin(size_t count, size_t piece, size_t pieces)
{
	size_t most = count % pieces;
	return count / pieces * piece + std::min(piece, most);
}

uint32 FloatBits(float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	return bits;
}

float BitsFloat(uint32 bits)
{
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

} // namespace

// The grid of start + k x width, each end reckoned afresh in double from the
// decimals the start and the width stand for and rounded once, so that no
// rounding builds up from one group to the next and a value equal to a
// boundary is the end of its group: from 1.3 by 0.1 the fifth group closes at
// 1.7f itself, where float sums reach 1.6999999f and leave a 1.7 to the next.
struct QVDistData::SGrid
{
	SGrid(float from, float step) : start(ShortestDecimal(from)), width(ShortestDecimal(step)) {}
	float End(long k) const { return float(start + double(k + 1) * width); }
	float Beginning(long k) const { return float(start + double(k) * width); }
	float Centre(long k) const { return float(start + (double(k) + 0.5) * width); }

	double start;
	double width;
};

QVDistData::QVDistData(QVData* data) : fData(data), fRoom(0), fLargestGroup(0), fColor{0, 0, 0, 0}
{
	if (fData != nullptr)
		fStatistics.SetTitle(fData->SetName());
}

QVDistData::QVDistData(QVData* data, const STableSet& table) : QVDistData(data)
{
	fTable = std::make_unique<QVTableDist>(table);
}

QVDistData::~QVDistData()
{
	// The fit and the statistics point into the values; they go first.
	fFit.reset();
	fStatistics.SetData(nullptr, 0);
}

// A record takes part when it is normal or marked and its first field holds a
// number: a missing value (a slot not valid, which holds 0) is no value, and a
// NaN or an infinity has no place in a histogram and would turn every figure
// of the set into NaN.
void QVDistData::CalcDistribution()
{
	if (fTable == nullptr && _UpdateValues()) {
		fLastRecalculation = kUpdated;
		return;
	}
	fLastRecalculation = kGathered;
	SetSample(nullptr, 0);
	fStatistics.SetData(nullptr, 0);
	fFit.reset();
	if (fTable != nullptr) {
		_CalcTable();
		return;
	}
	if (fData == nullptr) {
		_FreeValues();
		return;
	}

	const long records = fData->NumRecords();
	_MakeRoom(records);
	// The buffer the values are gathered into and sorted through lives for
	// the sort alone: kept, it would cost a set as much again as its values.
	SDistRoom buffer = MakeDistRoom(size_t(std::max(records, 1L)));
	// Where the looks are kept, each entry is gathered with its record's
	// position in place of its colour, and has it back once sorted.
	const bool keepLooks = _NoteLooks(records);
	std::vector<SDistPiece> pieces =
	    keepLooks ? _GatherLooks(buffer.get()) : GatherValues(*fData, buffer.get());
	if (keepLooks && fLookedRecords < 0)
		pieces = GatherValues(*fData, buffer.get());
	// Read in place; the cursor ends where a walk with FindRecord leaves it.
	if (records > 0)
		fData->FindRecord(int32(records - 1));
	size_t count = 0;
	for (const SDistPiece& piece : pieces)
		count += piece.count;
	if (count < size_t(kMinimumRecords)) {
		_FreeValues();
		return;
	}
	SortDistPieces(pieces, fValues.get(), buffer.get());
	buffer.reset();
	if (fLookedRecords >= 0)
		_PlaceLooks(count);
	SetSample(fValues.get(), long(count));
	// The fit (parallel itself) and the statistics, side by side.
	ParallelInvoke([this] { _Refit(); },
	               [this] { fStatistics.SetData(fValues.get(), DataPoints()); });
}

// The server's figures, and the normal distribution of their mean and
// standard deviation; a set of fewer than three values has neither, as in
// memory, and one of three no fit.
void QVDistData::_CalcTable()
{
	if (!fTable->HasFigures() || fTable->Count() < kMinimumRecords)
		return;
	const STableFigures& figures = fTable->Figures();
	SDistFigures shown;
	shown.count = figures.count;
	shown.mean = float(figures.mean);
	shown.deviation = float(figures.deviation);
	shown.minimum = fTable->Min();
	shown.maximum = fTable->Max();
	shown.median = float(figures.median);
	shown.computedAt = int64(fTable->ComputedAt());
	for (size_t i = 0; i < kFigurePercents.size(); i++)
		shown.percentiles.emplace_back(kFigurePercents[i], float(figures.percentiles[i]));
	fStatistics.SetFigures(shown);
	if (figures.count > kMinimumRecords && shown.deviation > 0)
		fFit = std::make_unique<QVDistFit>(this, shown.mean, shown.deviation, long(figures.count));
}

void QVDistData::_MakeRoom(long records)
{
	const size_t room = size_t(std::max(records, 1L));
	if (fRoom >= room)
		return;
	_FreeValues();
	fValues = MakeDistRoom(room);
	fRoom = room;
}

std::vector<SDistPiece> QVDistData::GatherValues(const QVData& data, SDistData* into)
{
	// Each piece gathers into its own stretch of `into`; the pieces in order
	// hold the values in the order of the records.
	const size_t records = size_t(data.NumRecords());
	const size_t chunks =
	    std::clamp<size_t>(records / kRecordsEach, 1, 4 * size_t(ParallelThreads()));
	std::vector<SDistPiece> pieces(chunks);
	ParallelForEach(chunks, [&](size_t chunk) {
		size_t begin = PieceBegin(records, chunk, chunks);
		size_t end = PieceBegin(records, chunk + 1, chunks);
		pieces[chunk] = {into + begin, _GatherRecords(data, long(begin), long(end), into + begin)};
	});
	return pieces;
}

// The records lie one after another in memory, and asking for them a little
// ahead keeps the walk from waiting on each.
size_t QVDistData::_GatherRecords(const QVData& data, long begin, long end, SDistData* into)
{
	size_t taken = 0;
	for (long first = begin; first < end;) {
		long length;
		QVDataRec* const* run = data.RecordRun(first, &length);
		if (run == nullptr)
			break;
		length = std::min(length, end - first);
		first += length;
		for (long i = 0; i < length; i++) {
			if (i + kAhead < length)
				__builtin_prefetch(run[i + kAhead]);
			const QVDataRec* record = run[i];
			if (record == nullptr)
				continue;
			EDataStatus status = record->DataStatus();
			if (status != eDataNormal && status != eDataMarked)
				continue;
			float value = 0;
			if (!record->Value(0, value) || !std::isfinite(value))
				continue;
			rgb_color color = kUnmarked;
			if (status == eDataMarked) {
				color = record->MarkColor();
				color.alpha = 1;
			}
			into[taken++] = {value, color};
		}
	}
	return taken;
}

void QVDistData::_FreeValues()
{
	fValues.reset();
	fRoom = 0;
	_ForgetLooks();
}

// #pragma mark - the looks kept between recalculations

// A record's look as far as the values care: whether it takes part and, when
// marked, its colour.
QVDistData::SLook QVDistData::_LookOf(const QVDataRec* record)
{
	SLook look = {int16(record->DataStatus()), {0, 0, 0, 0}};
	if (look.status == eDataMarked) {
		look.color = record->MarkColor();
		look.color.alpha = 1;
	}
	return look;
}

bool QVDistData::_SameLook(const SLook& a, const SLook& b)
{
	return a.status == b.status && a.color == b.color;
}

// The code of a look, entered in the table when new; kNoLook when the table
// is full. Several threads may ask at once.
uint8 QVDistData::_CodeOf(const SLook& look)
{
	std::lock_guard<std::mutex> lock(fLookMutex);
	for (size_t code = 0; code < fLookTable.size(); code++) {
		if (_SameLook(fLookTable[code], look))
			return uint8(code);
	}
	if (fLookTable.size() >= kNoLook)
		return kNoLook;
	fLookTable.push_back(look);
	return uint8(fLookTable.size() - 1);
}

bool QVDistData::_NoteLooks(long records)
{
	_ForgetLooks();
	if (records < 1 || uint64(records) > std::numeric_limits<uint32>::max())
		return false;
	fLooks = MakeLargeRoom<uint8>(size_t(records));
	fPositions = MakeLargeRoom<uint32>(size_t(records));
	fLookTable.clear();
	// Room for every code at once: threads read the table while one enters
	// a new look, so it never moves.
	fLookTable.reserve(kNoLook);
	fLookTable.push_back({int16(eDataNormal), {0, 0, 0, 0}});
	fLookedRecords = records;
	return true;
}

void QVDistData::_ForgetLooks()
{
	fLooks.reset();
	fPositions.reset();
	fLookTable.clear();
	fLookedRecords = -1;
}

// As GatherValues, each entry's colour bytes holding its record's position,
// and each record's look noted. Should the looks not fit their table, none
// are kept.
std::vector<SDistPiece> QVDistData::_GatherLooks(SDistData* into)
{
	const size_t records = size_t(fData->NumRecords());
	const size_t chunks =
	    std::clamp<size_t>(records / kRecordsEach, 1, 4 * size_t(ParallelThreads()));
	std::vector<SDistPiece> pieces(chunks);
	std::atomic<bool> full = false;
	std::atomic<bool> marked = false;
	ParallelForEach(chunks, [&](size_t chunk) {
		const long begin = long(PieceBegin(records, chunk, chunks));
		const long end = long(PieceBegin(records, chunk + 1, chunks));
		SDistData* const out = into + begin;
		SLook last = fLookTable[0];
		uint8 lastCode = 0;
		size_t taken = 0;
		for (long first = begin; first < end;) {
			long length;
			QVDataRec* const* run = fData->RecordRun(first, &length);
			if (run == nullptr)
				break;
			length = std::min(length, end - first);
			uint8* looks = &fLooks[size_t(first)];
			for (long i = 0; i < length; i++) {
				if (i + kAhead < length)
					__builtin_prefetch(run[i + kAhead]);
				const QVDataRec* record = run[i];
				float value = 0;
				if (record == nullptr || !record->Value(0, value) || !std::isfinite(value)) {
					looks[i] = kNoLook;
					continue;
				}
				SLook look = _LookOf(record);
				if (!_SameLook(look, last)) {
					last = look;
					lastCode = _CodeOf(look);
					full = full || lastCode == kNoLook;
					marked = marked || look.status == eDataMarked;
				}
				looks[i] = lastCode;
				if (!TakesPart(look.status))
					continue;
				SDistData& entry = out[taken++];
				entry.value = value;
				uint32 position = uint32(first + i);
				memcpy(&entry.color, &position, sizeof(position));
			}
			first += length;
		}
		pieces[chunk] = {out, taken};
	});
	if (full)
		_ForgetLooks();
	fLooksMarked = marked;
	return pieces;
}

// Each sorted entry's position out of its colour bytes, and its colour from
// its record's look; without a marked record every entry is unmarked, and
// no look need be read.
void QVDistData::_PlaceLooks(size_t count)
{
	ParallelFor(0, count, kValuesEach, [&](size_t begin, size_t end) {
		for (size_t i = begin; i < end; i++) {
			uint32 position;
			memcpy(&position, &fValues[i].color, sizeof(position));
			fPositions[i] = position;
			fValues[i].color = kUnmarked;
			if (!fLooksMarked)
				continue;
			const SLook& look = fLookTable[fLooks[position]];
			if (look.status == eDataMarked)
				fValues[i].color = look.color;
		}
	});
}

// The records whose look is not the one noted, in the order of the records;
// false when there are more than are worth updating one by one.
bool QVDistData::_ChangedRecords(std::vector<SChange>* changes)
{
	const size_t records = size_t(fData->NumRecords());
	const size_t most = std::max(kFewestChanges, records / size_t(kChangesShare));
	const size_t chunks =
	    std::clamp<size_t>(records / kRecordsEach, 1, 4 * size_t(ParallelThreads()));
	std::vector<std::vector<SChange>> found(chunks);
	std::atomic<size_t> total = 0;
	ParallelForEach(chunks, [&](size_t chunk) {
		size_t begin = PieceBegin(records, chunk, chunks);
		size_t end = PieceBegin(records, chunk + 1, chunks);
		for (size_t p = begin; p < end; p++) {
			if (p + size_t(kAhead) < end)
				__builtin_prefetch(fData->DataRecord(long(p + size_t(kAhead))));
			const uint8 code = fLooks[p];
			if (code == kNoLook)
				continue;
			const QVDataRec* record = fData->DataRecord(long(p));
			if (record == nullptr)
				continue;
			SLook look = _LookOf(record);
			if (_SameLook(look, fLookTable[code]))
				continue;
			found[chunk].push_back({uint32(p), look, 0});
			if (total.fetch_add(1) + 1 > most)
				return;
		}
	});
	if (total > most)
		return false;
	for (const std::vector<SChange>& some : found)
		changes->insert(changes->end(), some.begin(), some.end());
	return true;
}

// The sorted entry of the record at `position` of that value; -1 when there
// is none.
long QVDistData::_EntryOf(float value, uint32 position) const
{
	const uint32 key = DistSortKey(value);
	long low = 0, high = DataPoints();
	while (low < high) {
		long middle = low + (high - low) / 2;
		uint32 there = DistSortKey(fValues[middle].value);
		if (there < key || (there == key && fPositions[middle] < position))
			low = middle + 1;
		else
			high = middle;
	}
	if (low < DataPoints() && fValues[low].value == value && fPositions[low] == position)
		return low;
	return -1;
}

bool QVDistData::_UpdateValues()
{
	if (fData == nullptr || fLookedRecords < 0 || fLookedRecords != fData->NumRecords() ||
	    DataPoints() < kMinimumRecords)
		return false;
	std::vector<SChange> changes;
	if (!_ChangedRecords(&changes))
		return false;
	if (changes.empty())
		return true;
	// Every failure from here on leaves the values to be gathered again, which
	// reads nothing of what is here.
	for (SChange& change : changes) {
		change.was = fLookTable[fLooks[change.position]].status;
		const uint8 code = _CodeOf(change.look);
		if (code == kNoLook) {
			_ForgetLooks();
			return false;
		}
		fLooks[change.position] = code;
	}
	// Each change finds its entry on a thread of its own: the searches wait on
	// memory, one after another.
	const size_t pieces =
	    std::clamp<size_t>(changes.size() / 1024, 1, 4 * size_t(ParallelThreads()));
	std::vector<std::vector<long>> removedIn(pieces);
	std::vector<std::vector<SInsertion>> insertedIn(pieces);
	std::atomic<bool> lost = false;
	ParallelForEach(pieces, [&](size_t piece) {
		size_t begin = PieceBegin(changes.size(), piece, pieces);
		size_t end = PieceBegin(changes.size(), piece + 1, pieces);
		for (size_t c = begin; c < end; c++)
			lost = !_ApplyChange(changes[c], &removedIn[piece], &insertedIn[piece]) || lost;
	});
	if (lost) {
		_ForgetLooks();
		return false;
	}
	std::vector<long> removed;
	std::vector<SInsertion> inserted;
	for (size_t piece = 0; piece < pieces; piece++) {
		removed.insert(removed.end(), removedIn[piece].begin(), removedIn[piece].end());
		inserted.insert(inserted.end(), insertedIn[piece].begin(), insertedIn[piece].end());
	}
	if (removed.empty() && inserted.empty())
		return true;
	std::sort(removed.begin(), removed.end());
	_RemoveEntries(removed);
	_InsertEntries(&inserted);
	if (DataPoints() < kMinimumRecords) {
		_ForgetLooks();
		return false;
	}
	ParallelInvoke([this] { _Refit(); },
	               [this] { fStatistics.SetData(fValues.get(), DataPoints()); });
	return true;
}

// A record that stays in is recoloured where it is; one that leaves is noted
// in `removed` by its entry, one that comes in `inserted`. False when its
// entry is not where the values say it is.
bool QVDistData::_ApplyChange(const SChange& change, std::vector<long>* removed,
                              std::vector<SInsertion>* inserted)
{
	const bool was = TakesPart(change.was), is = TakesPart(change.look.status);
	if (!was && !is)
		return true;
	float value = 0;
	fData->DataRecord(long(change.position))->Value(0, value);
	const rgb_color color = change.look.status == eDataMarked ? change.look.color : kUnmarked;
	if (!was) {
		inserted->push_back({{value, color}, change.position});
		return true;
	}
	long entry = _EntryOf(value, change.position);
	if (entry < 0)
		return false;
	if (is)
		fValues[entry].color = color;
	else
		removed->push_back(entry);
	return true;
}

// Closes the gaps of the removed entries (positions ascending) in place.
void QVDistData::_RemoveEntries(const std::vector<long>& removed)
{
	if (removed.empty())
		return;
	const long count = DataPoints();
	long to = removed[0];
	for (size_t j = 0; j < removed.size(); j++) {
		long from = removed[j] + 1;
		long end = j + 1 < removed.size() ? removed[j + 1] : count;
		memmove(&fValues[to], &fValues[from], size_t(end - from) * sizeof(SDistData));
		memmove(&fPositions[to], &fPositions[from], size_t(end - from) * sizeof(uint32));
		to += end - from;
	}
	SetSample(fValues.get(), to);
}

// Puts the entries in where a sort of them all would, from the last one
// down, so that each run of the entries there moves once.
void QVDistData::_InsertEntries(std::vector<SInsertion>* inserted)
{
	if (inserted->empty())
		return;
	auto before = [](uint32 key, uint32 position, uint32 otherKey, uint32 otherPosition) {
		return key < otherKey || (key == otherKey && position < otherPosition);
	};
	std::sort(inserted->begin(), inserted->end(), [&](const SInsertion& a, const SInsertion& b) {
		return before(DistSortKey(a.entry.value), a.position, DistSortKey(b.entry.value),
		              b.position);
	});
	// Where each goes among the entries there, searched for side by side.
	const long count = DataPoints();
	std::vector<long> places(inserted->size());
	ParallelFor(0, places.size(), 1024, [&](size_t begin, size_t end) {
		for (size_t j = begin; j < end; j++) {
			const SInsertion& one = (*inserted)[j];
			const uint32 key = DistSortKey(one.entry.value);
			long low = 0, high = count;
			while (low < high) {
				long middle = low + (high - low) / 2;
				if (before(DistSortKey(fValues[middle].value), fPositions[middle], key,
				           one.position))
					low = middle + 1;
				else
					high = middle;
			}
			places[j] = low;
		}
	});
	long end = count;
	for (long j = long(inserted->size()) - 1; j >= 0; j--) {
		const long low = places[size_t(j)];
		memmove(&fValues[low + j + 1], &fValues[low], size_t(end - low) * sizeof(SDistData));
		memmove(&fPositions[low + j + 1], &fPositions[low], size_t(end - low) * sizeof(uint32));
		fValues[low + j] = (*inserted)[size_t(j)].entry;
		fPositions[low + j] = (*inserted)[size_t(j)].position;
		end = low;
	}
	SetSample(fValues.get(), count + long(inserted->size()));
}

void QVDistData::_Refit()
{
	fFit.reset();
	fFit = std::make_unique<QVDistFit>(this);
}

void QVDistData::CreateGroups(float start, float width)
{
	fGroups.clear();
	fLargestGroup = 0;
	SetGroupWidth(0);
	if (fTable != nullptr) {
		_CreateTableGroups(start, width);
		return;
	}
	const long count = DataPoints();
	if (count == 0 || !std::isfinite(start))
		return;
	width = _FittingWidth(start, width);
	if (!(width > 0))
		return;
	SetGroupWidth(width);

	// The grid up to the group of the largest value, and where each group's
	// values end.
	const SGrid grid(start, width);
	const long groups = _GroupsNeeded(start, width);
	std::vector<float> ends(static_cast<size_t>(groups));
	for (long k = 0; k < groups; k++)
		ends[size_t(k)] = grid.End(k);
	std::vector<long> stops(ends.size());
	for (size_t k = 0; k < ends.size(); k++)
		stops[k] = _FirstAbove(k > 0 ? stops[k - 1] : 0, ends[k]);
	fGroups.resize(ends.size());
	_FillGroups(grid, ends, stops);
	_SetMode(grid);
	// The values have not changed since the fit was made from them (only
	// CalcDistribution changes them, and it makes a new fit): a fresh fit
	// would be the same line, so the one there starts over instead of
	// reading a million values again.
	if (fFit != nullptr)
		fFit->Restart();
	else
		_Refit();
}

// The modal value is the fullest group's centre where that lies within the
// data, and otherwise the centre of the part of the group the data span (1, 5
// and 10 from 0 by 1: 1, not 0.5; every value of 1.6 … 5.1 in (0, 50]: 3.35,
// not 25).
void QVDistData::_SetMode(const SGrid& grid)
{
	float mode = 0;
	for (size_t k = 0; k < fGroups.size(); k++) {
		if (fGroups[k]->Points() > fLargestGroup) {
			fLargestGroup = int32(fGroups[k]->Points());
			mode = _ModeOf(*fGroups[k], grid.Centre(long(k)));
		}
	}
	fStatistics.SetMode(mode);
}

// A table set's groups from the server's counts on the same grid; none until
// they come.
void QVDistData::_CreateTableGroups(float start, float width)
{
	if (!fTable->HasFigures() || fTable->Count() < kMinimumRecords || !std::isfinite(start))
		return;
	width = _FittingWidth(start, width);
	if (!(width > 0))
		return;
	SetGroupWidth(width);
	const SGrid grid(start, width);
	std::vector<float> ends;
	const SCellCounts* counts = _TableCells(grid, _GroupsNeeded(start, width), &ends);
	if (counts == nullptr)
		return;
	std::vector<int64> points = _TableGroupCounts(*counts, ends);
	fGroups.resize(ends.size());
	for (size_t k = 0; k < ends.size(); k++) {
		fGroups[k] = std::make_unique<DistGroup>(grid.Beginning(long(k)), ends[k]);
		if (points[k] > 0)
			fGroups[k]->AddMarked(kUnmarked, int32(std::min<int64>(points[k], INT32_MAX)));
	}
	_SetMode(grid);
	if (fFit != nullptr)
		fFit->Restart();
}

const SCellCounts* QVDistData::_TableCells(const SGrid& grid, long groups,
                                           std::vector<float>* ends) const
{
	ends->resize(size_t(std::max(groups, 1L)));
	for (size_t k = 0; k < ends->size(); k++)
		(*ends)[k] = grid.End(long(k));
	// Only a value this close to an end may fall on the other side of it in
	// float: the server gives those by their value.
	double band = FloatBand(float(grid.start), ends->back(), 4);
	return fTable->Cells(grid.start, grid.width, band);
}

// A value inside a cell is in its group; one near an end is placed as in
// memory, in the first group whose end it does not pass. A value below the
// start is in the first group.
std::vector<int64> QVDistData::_TableGroupCounts(const SCellCounts& counts,
                                                 const std::vector<float>& ends) const
{
	const int64 last = int64(ends.size()) - 1;
	std::vector<int64> points(ends.size());
	for (const auto& [cell, rows] : counts.cells)
		points[size_t(std::clamp<int64>(cell, 0, last))] += rows;
	for (const auto& [value, rows] : counts.edges) {
		int64 k = std::lower_bound(ends.begin(), ends.end(), value) - ends.begin();
		points[size_t(std::min(k, last))] += rows;
	}
	return points;
}

// The groups are filled in parts, each a task and a run of groups holding
// about as many values as the others.
void QVDistData::_FillGroups(const SGrid& grid, const std::vector<float>& ends,
                             const std::vector<long>& stops)
{
	const long count = DataPoints();
	// One part for a sample too small to share out.
	const size_t tasks =
	    std::clamp<size_t>(size_t(count) / kValuesEach, 1, size_t(ParallelThreads()));
	const size_t parts = std::min(ends.size(), tasks > 1 ? 4 * tasks : 1);
	std::vector<size_t> firsts(parts + 1, ends.size());
	for (size_t part = 0; part < parts; part++) {
		long from = long(PieceBegin(size_t(count), part, parts));
		firsts[part] = size_t(std::upper_bound(stops.begin(), stops.end(), from) - stops.begin());
	}
	firsts[0] = 0;
	ParallelForEach(parts, [&](size_t part) {
		for (size_t k = firsts[part]; k < firsts[part + 1]; k++) {
			auto group = std::make_unique<DistGroup>(grid.Beginning(long(k)), ends[k]);
			// A run of one colour goes in at once.
			for (long i = k > 0 ? stops[k - 1] : 0; i < stops[k];) {
				rgb_color color = fValues[i].color;
				long run = i + 1;
				while (run < stops[k] && fValues[run].color == color)
					run++;
				group->AddMarked(color, int32(run - i));
				i = run;
			}
			group->SortColors();
			fGroups[k] = std::move(group);
		}
	});
}

// Groups needed from `start` in steps of `width` until the largest value is
// placed; kMaxGroups + 1 when that is more, or when the width is too small for
// the floats there to tell one end from the next.
long QVDistData::_GroupsNeeded(float start, float width) const
{
	const SGrid grid(start, width);
	float largest = Max();
	double steps = std::floor((double(largest) - grid.start) / grid.width);
	if (!(steps <= double(kMaxGroups)))
		return kMaxGroups + 1;
	long groups = std::max(1L, long(steps));
	while (grid.End(groups - 1) < largest) {
		if (++groups > kMaxGroups)
			return kMaxGroups + 1;
	}
	float top = std::max(std::fabs(start), std::fabs(grid.End(groups - 1)));
	if (!(std::nextafter(top, std::numeric_limits<float>::infinity()) - top <= width))
		return kMaxGroups + 1;
	return groups;
}

// The width itself when its grid needs at most kMaxGroups groups; otherwise the
// smallest float width above it whose grid fits (0 when none does).
float QVDistData::_FittingWidth(float start, float width) const
{
	bool usable = width > 0 && std::isfinite(width);
	if (usable && _GroupsNeeded(start, width) <= kMaxGroups)
		return width;

	double span = double(Max()) - start;
	float fits = float(span / kMaxGroups);
	if (usable && !(fits >= width))
		fits = width;
	if (!(fits > 0))
		fits = 1.0f;
	while (_GroupsNeeded(start, fits) > kMaxGroups) {
		fits = fits * 2;
		if (!std::isfinite(fits))
			return 0;
	}
	// Positive floats order as their bits: bisect between a width known to
	// need too many groups and one known to fit.
	uint32 tooSmall = usable && width < fits ? FloatBits(width) : 0;
	uint32 fitting = FloatBits(fits);
	while (fitting - tooSmall > 1) {
		uint32 middle = tooSmall + (fitting - tooSmall) / 2;
		if (_GroupsNeeded(start, BitsFloat(middle)) <= kMaxGroups)
			fitting = middle;
		else
			tooSmall = middle;
	}
	return BitsFloat(fitting);
}

float QVDistData::_ModeOf(const DistGroup& group, float centre) const
{
	if (Min() <= centre && centre <= Max())
		return centre;
	double low = std::max(group.Beginning(), Min()), high = std::min(group.End(), Max());
	if (!(low <= high))
		return std::clamp(centre, Min(), Max());
	return float((low + high) / 2);
}

std::vector<long> QVDistData::HeldGroups(float start, float width, size_t most) const
{
	std::vector<long> held;
	if (fTable != nullptr) {
		if (!fTable->HasFigures() || !(width > 0) || !std::isfinite(start) || !std::isfinite(width))
			return held;
		const SGrid grid(start, width);
		std::vector<float> ends;
		const SCellCounts* counts = _TableCells(grid, _GroupsNeeded(start, width), &ends);
		// While the counts are awaited, as many as asked: nothing narrows the
		// width on a guess.
		if (counts == nullptr) {
			for (size_t k = 0; k < most; k++)
				held.push_back(long(k));
			return held;
		}
		std::vector<int64> points = _TableGroupCounts(*counts, ends);
		for (size_t k = 0; k < points.size() && held.size() < most; k++) {
			if (points[k] > 0)
				held.push_back(long(k));
		}
		return held;
	}
	const long count = DataPoints();
	if (count == 0 || !(width > 0) || !std::isfinite(start) || !std::isfinite(width))
		return held;
	const SGrid grid(start, width);
	for (long i = 0; i < count && held.size() < most;) {
		const float v = fValues[i].value;
		double guess = std::ceil((double(v) - grid.start) / grid.width) - 1;
		long k = guess > 0 ? long(std::min(guess, 1e15)) : 0;
		while (k > 0 && grid.End(k - 1) >= v)
			k--;
		while (grid.End(k) < v)
			k++;
		held.push_back(k);
		i = _FirstAbove(i, grid.End(k));
	}
	return held;
}

std::vector<float> QVDistData::DistinctValues(size_t most) const
{
	std::vector<float> distinct;
	if (fTable != nullptr) {
		const std::vector<float>* smallest =
		    fTable->HasFigures() ? fTable->Smallest(most) : nullptr;
		return smallest != nullptr ? *smallest : distinct;
	}
	for (long i = 0; i < DataPoints() && distinct.size() < most;
	     i = _FirstAbove(i, fValues[i].value))
		distinct.push_back(fValues[i].value);
	return distinct;
}

// Walks the grid of CreateGroups laid from the smallest value, but a group's
// count is carried into the next while it does not beat the best so far, and
// the first value of every later group is not counted. The window's automatic
// width rests on exactly this figure. The values are sorted, so the walk goes
// from group to group by searching where each ends rather than value by
// value.
long QVDistData::MaxGroupSize(float width) const
{
	if (fTable != nullptr)
		return _TableGroupSize(width);
	const long count = DataPoints();
	// No value lies at or below a NaN bound: each is the first of a group.
	if (count == 0 || std::isnan(width))
		return 0;
	float bound = Min() + width;
	long i = _FirstAbove(0, bound);
	long current = i;
	long best = 0;
	while (i < count) {
		float v = fValues[i].value;
		if (current > best) {
			best = current;
			current = 0;
		}
		while (bound < v) {
			float next = bound + width;
			// A grid that cannot step any further holds everything left.
			if (!(next > bound)) {
				bound = std::numeric_limits<float>::infinity();
				break;
			}
			bound = next;
		}
		long end = _FirstAbove(i + 1, bound);
		current += end - (i + 1);
		i = end;
	}
	return current > best ? current : best;
}

// Strides ahead, doubling, until a value above the bound is passed, then
// halves: a short way costs a few looks.
long QVDistData::_FirstAbove(long from, float bound) const
{
	const long count = DataPoints();
	long low = from;
	long probe = from;
	for (long stride = 1; probe < count && !(bound < fValues[probe].value); stride *= 2) {
		low = probe + 1;
		probe = low + stride;
	}
	long high = std::min(probe, count);
	// Every value before `low` is at or below the bound; the one at `high`
	// (when there is one) above it.
	while (low < high) {
		long middle = low + (high - low) / 2;
		if (bound < fValues[middle].value)
			high = middle;
		else
			low = middle + 1;
	}
	return low;
}

// The same walk over a table's counts on the finest trial grid from the
// smallest value: a value inside one of its cells is in the trial's group
// holding the cell (each trial width is the finest doubled), and one near a
// cell's end is placed by the float bounds the walk steps through.
long QVDistData::_TableGroupSize(float width) const
{
	// The trials of the automatic width: the first and six doublings.
	constexpr int kDoublings = 6;
	if (!fTable->HasFigures() || !(width > 0) || !std::isfinite(width))
		return 0;
	const float origin = Min();
	float base = width;
	// The bounds of any trial stay within twice the largest magnitude, and
	// each of their at most 65 float steps is off by half a step there.
	double band = FloatBand(origin, Max(), 160);
	const SCellCounts* counts = fTable->TrialCells(origin, width, kDoublings, &base, band);
	// Awaited: a count that ends the trials, which are made again once it
	// comes.
	if (counts == nullptr)
		return 10;
	int doublings = 0;
	for (float trial = base; trial < width && doublings < kDoublings; trial = trial * 2)
		doublings++;
	std::vector<float> bounds = {origin + width};
	while (bounds.back() < Max() && bounds.size() <= size_t(kMaxGroups)) {
		float next = bounds.back() + width;
		if (!(next > bounds.back())) {
			bounds.push_back(std::numeric_limits<float>::infinity());
			break;
		}
		bounds.push_back(next);
	}
	std::map<int64, int64> groups;
	for (const auto& [cell, rows] : counts->cells)
		groups[std::max<int64>(cell, 0) >> doublings] += rows;
	for (const auto& [value, rows] : counts->edges)
		groups[std::lower_bound(bounds.begin(), bounds.end(), value) - bounds.begin()] += rows;
	int64 best = 0, current = 0;
	bool first = true;
	for (const auto& [group, rows] : groups) {
		if (rows == 0)
			continue;
		if (first) {
			current = rows;
			first = false;
			continue;
		}
		if (current > best) {
			best = current;
			current = 0;
		}
		current += rows - 1;
	}
	return long(std::max(current, best));
}

bool QVDistData::TableCurve(bool probit, float xMin, float xMax, int columns,
                            std::vector<std::pair<float, float>>* points) const
{
	points->clear();
	if (fTable == nullptr || !fTable->HasFigures() || columns < 1 || !(xMax > xMin))
		return true;
	const double origin = xMin, width = (double(xMax) - xMin) / columns;
	// Each step ends on a float, and a value near it is placed by that float.
	auto end = [&](int64 k) { return float(origin + double(k + 1) * width); };
	const SCellCounts* counts = fTable->Cells(origin, width, FloatBand(xMin, xMax, 4));
	if (counts == nullptr)
		return false;
	std::map<int64, int64> steps;
	for (const auto& [cell, rows] : counts->cells)
		steps[cell] += rows;
	for (const auto& [value, rows] : counts->edges) {
		int64 k = int64(std::ceil((double(value) - origin) / width)) - 1;
		while (k > -1 && end(k - 1) >= value)
			k--;
		while (end(k) < value)
			k++;
		steps[k] += rows;
	}
	const float count = float(fTable->Count());
	int64 below = 0;
	auto step = steps.begin();
	for (int64 k = 0; k < columns; k++) {
		for (; step != steps.end() && step->first <= k; ++step)
			below += step->second;
		if (below == 0)
			continue;
		float y = float(below) * 100.0f / count;
		if (probit) {
			if (!KMProbits::Probit(y, y))
				continue;
			y -= 5;
		}
		points->emplace_back(end(k), y);
	}
	return true;
}

float QVDistData::Min() const
{
	if (fTable != nullptr)
		return fTable->HasFigures() && fTable->Count() >= kMinimumRecords ? fTable->Min() : 0.0f;
	return DataPoints() > 0 ? fValues[0].value : 0.0f;
}

float QVDistData::Max() const
{
	if (fTable != nullptr)
		return fTable->HasFigures() && fTable->Count() >= kMinimumRecords ? fTable->Max() : 0.0f;
	return DataPoints() > 0 ? fValues[DataPoints() - 1].value : 0.0f;
}

bool QVDistData::Value(long index, float& value, bool& marked) const
{
	rgb_color color;
	return Value(index, value, marked, color);
}

DistGroup* QVDistData::GroupInfo(long index) const
{
	if (index < 0 || index >= NumGroups())
		return nullptr;
	return fGroups[index].get();
}

int QVDistData::CompareValues(const SDistData* a, const SDistData* b)
{
	if (a->value > b->value)
		return 1;
	return a->value == b->value ? 0 : -1;
}
