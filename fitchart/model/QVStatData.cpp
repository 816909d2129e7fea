// The owner of a displayed data set.
#include "fitchart/model/QVStatData.h"

#include "datamodel/QVData.h"

QVStatData::QVStatData(QVData* data) : fData(data), fColor{0, 0, 0, 0}
{
}

QVStatData::~QVStatData() = default;

std::unique_ptr<QVData> QVStatData::TakeData()
{
	return std::move(fData);
}
