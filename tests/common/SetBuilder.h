// Small data sets for the plot models' tests: float fields, one record per row.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataItem.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/support/BMessage.h"
#include "platform/support/TypeConstants.h"

struct Row
{
	std::vector<float> values;
	EDataStatus status = eDataNormal;
	rgb_color mark = kDefaultMarkColor;
};

inline QVData* MakeSet(short fields, const std::vector<Row>& rows, const char* name = "Trial")
{
	QVData* data = new QVData;
	data->SetSetName(name);
	for (short f = 0; f < fields; f++)
		data->AddField(new QVDataType(B_FLOAT_TYPE));
	for (const Row& row : rows) {
		QVDataRec* record = new QVDataRec(fields);
		for (short f = 0; f < short(row.values.size()) && f < fields; f++)
			record->SetFieldValue(f, row.values[f]);
		record->SetDataStatus(row.status);
		record->SetMarkColor(row.mark);
		data->AddRecord(record);
	}
	data->SetXYZFields(0, fields > 1 ? 1 : -1, -1);
	return data;
}

// One field, every record normal.
inline QVData* MakeSample(std::initializer_list<float> values)
{
	std::vector<Row> rows;
	for (float v : values)
		rows.push_back({{v}});
	return MakeSet(1, rows);
}

// A 'QVda' holding the deep archives of the sets, which it deletes.
inline BMessage DataSets(std::initializer_list<QVData*> sets)
{
	BMessage message('QVda');
	for (QVData* data : sets) {
		BMessage archive;
		data->Archive(&archive, true);
		message.AddMessage("qvdataset", &archive);
		delete data;
	}
	return message;
}

// The names of the records a marking request lists, each as often as listed.
inline std::multiset<std::string> RequestedNames(const BMessage& request)
{
	std::multiset<std::string> names;
	BMessage archive;
	for (int32 i = 0; request.FindMessage("QVDataItem", i, &archive) == B_OK; i++)
		names.insert(QVDataItem(&archive).ItemName());
	return names;
}
