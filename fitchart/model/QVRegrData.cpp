// The regression of one displayed set.
#include "fitchart/model/QVRegrData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "platform/support/Parallel.h"

QVRegrData::QVRegrData(QVData* data)
    : QVStatData(data), fPlotMark(eMarkDot), fLineType(eRegressionLine)
{
	Recalculate();
}

QVRegrData::QVRegrData(QVData* sample, const STableSet& table)
    : QVStatData(sample), fPlotMark(eMarkDot), fLineType(eRegressionLine),
      fTable(std::make_unique<STableSet>(table)), fTableStale(true)
{
}

void QVRegrData::SetTableSums(const STableSums& sums)
{
	fRegression.SetShiftedSums(sums.count, sums.shiftX, sums.shiftY, sums.sumX, sums.sumY,
	                           sums.sumXX, sums.sumYY, sums.sumXY);
	fRegression.CalcRegression();
	fTableStale = false;
}

int64 QVRegrData::DrawnPoints() const
{
	return IsTableSet() && Data() != nullptr ? int64(Data()->NumRecords()) : -1;
}

// The cursor ends where a walk with FindRecord would leave it, on the last
// record.
void QVRegrData::Recalculate()
{
	if (IsTableSet()) {
		fTableStale = true;
		return;
	}
	fRegression.ClearData();
	QVData* data = Data();
	if (data == nullptr)
		return;
	const short xField = data->XField();
	const short yField = data->YField();
	if (xField >= 0 && yField >= 0)
		_AddRecords(*data, xField, yField);
	if (data->NumRecords() > 0)
		data->FindRecord(int32(data->NumRecords() - 1));
	fRegression.CalcRegression();
}

namespace {

// Normal and marked records with both values; a NaN or an infinity is no value:
// one would turn every figure of the regression into NaN.
inline bool PairOf(const QVDataRec* record, short xField, short yField, float* x, float* y)
{
	return record->DataStatus() <= eDataMarked && record->Value(xField, *x) &&
	       record->Value(yField, *y) && std::isfinite(*x) && std::isfinite(*y);
}

} // namespace

// The records are read in place, in batches of a block of the list at a time;
// the regression takes each batch's pairs at once. The batches' sums, about
// the first pair of all, are worked out in parallel and taken in in order:
// the figures one thread would give.
void QVRegrData::_AddRecords(const QVData& data, short xField, short yField)
{
	std::vector<SRecords> batches;
	for (long first = 0; first < data.NumRecords();) {
		long count;
		QVDataRec* const* run = data.RecordRun(first, &count);
		if (run == nullptr)
			break;
		for (long start = 0; start < count; start += kBatch)
			batches.push_back({run + start, std::min(kBatch, count - start)});
		first += count;
	}
	float firstX = 0;
	float firstY = 0;
	bool found = false;
	for (size_t b = 0; b < batches.size() && !found; b++) {
		for (long i = 0; i < batches[b].count && !found; i++)
			found = PairOf(batches[b].records[i], xField, yField, &firstX, &firstY);
	}
	if (!found)
		return;
	double shiftX;
	double shiftY;
	fRegression.ShiftFor(firstX, firstY, &shiftX, &shiftY);

	std::vector<KSLinearRegr::SBatch> sums(batches.size());
	ParallelFor(0, batches.size(), kBatchesEach, [&](size_t from, size_t to) {
		for (size_t b = from; b < to; b++)
			sums[b] = _BatchSums(batches[b], xField, yField, shiftX, shiftY);
	});
	for (const KSLinearRegr::SBatch& batch : sums)
		fRegression.AddBatch(batch, firstX, firstY);
}

// The records of a batch lie one after another in memory, and asking for them
// a little ahead keeps the walk from waiting on each.
KSLinearRegr::SBatch QVRegrData::_BatchSums(const SRecords& batch, short xField, short yField,
                                            double shiftX, double shiftY)
{
	float xs[kBatch];
	float ys[kBatch];
	int32 pairs = 0;
	for (long i = 0; i < batch.count; i++) {
		if (i + kAhead < batch.count)
			__builtin_prefetch(batch.records[i + kAhead]);
		if (PairOf(batch.records[i], xField, yField, &xs[pairs], &ys[pairs]))
			pairs++;
	}
	return KSLinearRegr::BatchSums(xs, ys, pairs, shiftX, shiftY);
}

void QVRegrData::SwapAxes()
{
	QVData* data = Data();
	if (data != nullptr)
		data->SetXYZFields(data->YField(), data->XField(), data->ZField());
	if (fTable != nullptr)
		std::swap(fTable->x, fTable->y);
	Recalculate();
}
