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
	int32 records = int32(data->NumRecords());
	for (int32 i = 0; i < records; i++) {
		// By index: a long would pick the lookup by key.
		if (!data->FindRecord(i))
			continue;
		float x;
		float y;
		if (!data->XValue(x) || !data->YValue(y))
			continue;
		// A NaN or an infinity is no value: one would turn every figure of
		// the regression into NaN.
		if (!std::isfinite(x) || !std::isfinite(y))
			continue;
		if (data->CurrentRec()->DataStatus() > eDataMarked)
			continue;
		fRegression.AddData(x, y);
	}
	fRegression.CalcRegression();
}

void QVRegrData::SwapAxes()
{
	QVData* data = Data();
	if (data != nullptr)
		data->SetXYZFields(data->YField(), data->XField(), data->ZField());
	Recalculate();
}
