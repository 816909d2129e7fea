// The regression of one displayed set.
#include "QVRegrData.h"

#include <algorithm>
#include <cmath>

#include "QVData.h"
#include "QVDataRec.h"

QVRegrData::QVRegrData(QVData* data)
    : QVStatData(data), fPlotMark(eMarkDot), fLineType(eRegressionLine)
{
	Recalculate();
}

// The records are read in place, a block of the list at a time, and the pairs
// that count go to the regression in batches, so that the walk makes no call
// per record. The cursor ends where a walk with FindRecord would leave it, on
// the last record.
void QVRegrData::Recalculate()
{
	fRegression.ClearData();
	QVData* data = Data();
	if (data == nullptr)
		return;
	const short xField = data->XField();
	const short yField = data->YField();
	const long records = data->NumRecords();
	for (long first = 0; xField >= 0 && yField >= 0 && first < records;) {
		long count;
		QVDataRec* const* run = data->RecordRun(first, &count);
		first += count;
		_AddRun(run, count, xField, yField);
	}
	if (records > 0)
		data->FindRecord(int32(records - 1));
	fRegression.CalcRegression();
}

// Normal and marked records with both values; a NaN or an infinity is no value:
// one would turn every figure of the regression into NaN. The records of a run
// lie one after another in memory, and asking for them a little ahead keeps
// the walk from waiting on each.
void QVRegrData::_AddRun(QVDataRec* const* records, long count, short xField, short yField)
{
	float xs[kBatch];
	float ys[kBatch];
	for (long start = 0; start < count; start += kBatch) {
		const long end = std::min(count, start + kBatch);
		int32 pairs = 0;
		for (long i = start; i < end; i++) {
			if (i + kAhead < count)
				__builtin_prefetch(records[i + kAhead]);
			const QVDataRec* record = records[i];
			float x;
			float y;
			if (record->DataStatus() > eDataMarked || !record->Value(xField, x) ||
			    !record->Value(yField, y) || !std::isfinite(x) || !std::isfinite(y))
				continue;
			xs[pairs] = x;
			ys[pairs] = y;
			pairs++;
		}
		fRegression.AddPairs(xs, ys, pairs);
	}
}

void QVRegrData::SwapAxes()
{
	QVData* data = Data();
	if (data != nullptr)
		data->SetXYZFields(data->YField(), data->XField(), data->ZField());
	Recalculate();
}
