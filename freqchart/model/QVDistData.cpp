// Values, groups and fit of one displayed set.
#include "freqchart/model/QVDistData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "graph/MathHelpers.h"
#include "stats/WorkTeam.h"

namespace {

const rgb_color kUnmarked = {216, 216, 216, 0};
// Fewer usable records than this give no distribution.
const int32 kMinimumRecords = 3;
// The records a member of a gathering team reads at least, and how many
// records ahead of the one being read the walk asks for.
const size_t kRecordsEach = 1 << 15;
const long kAhead = 32;
// The values a member of a grouping team counts at least.
const size_t kValuesEach = 1 << 16;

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
	SetSample(nullptr, 0);
	fStatistics.SetData(nullptr, 0);
	fFit.reset();
	if (fData == nullptr) {
		_FreeValues();
		return;
	}

	const long records = fData->NumRecords();
	_MakeRoom(records);
	std::vector<SDistPiece> pieces = GatherValues(*fData, fSortBuffer.get());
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
	SortDistPieces(pieces, fValues.get(), fSortBuffer.get());
	SetSample(fValues.get(), long(count));
	// The fit (with a team of its own) and the statistics, side by side.
	WorkTeam team(2);
	team.AddStep(2, [this](size_t part) {
		if (part == 0)
			_Refit();
		else
			fStatistics.SetData(fValues.get(), DataPoints());
	});
	team.Run();
}

void QVDistData::_MakeRoom(long records)
{
	const size_t room = size_t(std::max(records, 1L));
	if (fRoom >= room)
		return;
	_FreeValues();
	fValues = MakeDistRoom(room);
	fSortBuffer = MakeDistRoom(room);
	fRoom = room;
}

std::vector<SDistPiece> QVDistData::GatherValues(const QVData& data, SDistData* into)
{
	const size_t records = size_t(data.NumRecords());
	WorkTeam team(WorkTeam::MembersFor(records, kRecordsEach));
	const size_t chunks = std::clamp<size_t>(records / kRecordsEach, 1, 4 * size_t(team.Members()));
	std::vector<SDistPiece> pieces(chunks);
	team.AddStep(chunks, [&](size_t chunk) {
		size_t begin = WorkTeam::PartBegin(records, chunk, chunks);
		size_t end = WorkTeam::PartBegin(records, chunk + 1, chunks);
		pieces[chunk] = {into + begin, _GatherRecords(data, long(begin), long(end), into + begin)};
	});
	team.Run();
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
	fSortBuffer.reset();
	fRoom = 0;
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

	// The modal value is the fullest group's centre where that lies within
	// the data, and otherwise the centre of the part of the group the data
	// span (1, 5 and 10 from 0 by 1: 1, not 0.5; every value of 1.6 … 5.1 in
	// (0, 50]: 3.35, not 25).
	float mode = 0;
	for (size_t k = 0; k < ends.size(); k++) {
		if (fGroups[k]->Points() > fLargestGroup) {
			fLargestGroup = int32(fGroups[k]->Points());
			mode = _ModeOf(*fGroups[k], grid.Centre(long(k)));
		}
	}
	fStatistics.SetMode(mode);
	// The values have not changed since the fit was made from them (only
	// CalcDistribution changes them, and it makes a new fit): a fresh fit
	// would be the same line, so the one there starts over instead of
	// reading a million values again.
	if (fFit != nullptr)
		fFit->Restart();
	else
		_Refit();
}

// The groups are filled by a team, each part a run of groups holding about as
// many values as the others.
void QVDistData::_FillGroups(const SGrid& grid, const std::vector<float>& ends,
                             const std::vector<long>& stops)
{
	const long count = DataPoints();
	WorkTeam team(WorkTeam::MembersFor(size_t(count), kValuesEach));
	const size_t parts = std::min(ends.size(), 4 * size_t(team.Members()));
	std::vector<size_t> firsts(parts + 1, ends.size());
	for (size_t part = 0; part < parts; part++) {
		long from = long(WorkTeam::PartBegin(size_t(count), part, parts));
		firsts[part] = size_t(std::upper_bound(stops.begin(), stops.end(), from) - stops.begin());
	}
	firsts[0] = 0;
	team.AddStep(parts, [&](size_t part) {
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
	team.Run();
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

float QVDistData::Min() const
{
	return DataPoints() > 0 ? fValues[0].value : 0.0f;
}

float QVDistData::Max() const
{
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
