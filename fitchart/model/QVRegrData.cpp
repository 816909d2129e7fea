// The regression of one displayed set.
#include "QVRegrData.h"

#include <cmath>

#include "QVData.h"
#include "QVDataRec.h"

QVRegrData::QVRegrData(QVData* data)
    : QVStatData(data), fPlotMark(eMarkDot), fLineType(eRegressionLine)
{
	Recalculate();
}

void QVRegrData::Recalculate()
{
	fRegression.ClearData();
	QVData* data = Data();
	if (data == nullptr)
		return;
	// The records are read in place; the cursor ends where a walk with
	// FindRecord would leave it, on the last record.
	const short xField = data->XField();
	const short yField = data->YField();
	const long records = data->NumRecords();
	for (long i = 0; i < records; i++) {
		const QVDataRec* record = data->DataRecord(i);
		if (record == nullptr || record->DataStatus() > eDataMarked)
			continue;
		float x;
		float y;
		if (xField < 0 || yField < 0 || !record->Value(xField, x) || !record->Value(yField, y))
			continue;
		// A NaN or an infinity is no value: one would turn every figure of
		// the regression into NaN.
		if (!std::isfinite(x) || !std::isfinite(y))
			continue;
		fRegression.AddData(x, y);
	}
	if (records > 0)
		data->FindRecord(int32(records - 1));
	fRegression.CalcRegression();
}

void QVRegrData::SwapAxes()
{
	QVData* data = Data();
	if (data != nullptr)
		data->SetXYZFields(data->YField(), data->XField(), data->ZField());
	Recalculate();
}
