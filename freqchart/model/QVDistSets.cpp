// The displayed sets and their settings.
#include "freqchart/model/QVDistSets.h"

#include "datamodel/QVData.h"
#include "datamodel/QVDataType.h"
#include "graph/SetPalette.h"
#include "platform/support/TypeConstants.h"
#include "services/clickhouse/MarkedRange.h"

QVDistData* QVDistSets::AddSet(QVData* data)
{
	auto set = std::make_unique<QVDistData>(data);
	// fAdded counts the sets ever added, not those shown, so removing a set never hands its colour
	// to another: after three additions and one removal the next set takes index 3, not 2.
	set->SetDataColor(SetPalette::Color(fAdded++));
	fSets.push_back(std::move(set));
	return fSets.back().get();
}

QVDistData* QVDistSets::AddTableSet(const STableSet& table)
{
	QVData* data = new QVData;
	data->SetSetName(table.name.c_str());
	for (const std::string* field : {&table.x, &table.y}) {
		if (field->empty())
			continue;
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(field->c_str());
		data->AddField(type);
	}
	// The indices follow the order in which the loop added the fields; -1 stands for a field the
	// set does not have.
	data->SetXYZFields(0, table.y.empty() ? -1 : 1, -1);
	auto set = std::make_unique<QVDistData>(data, table);
	set->SetDataColor(SetPalette::Color(fAdded++));
	fSets.push_back(std::move(set));
	return fSets.back().get();
}

QVDistData* QVDistSets::DisplayData(long index) const
{
	if (index < 0 || index >= NumSets())
		return nullptr;
	return fSets[size_t(index)].get();
}

QVData* QVDistSets::DataSet(long index) const
{
	QVDistData* set = DisplayData(index);
	return set != nullptr ? set->Data() : nullptr;
}

QVDistData* QVDistSets::FindSet(int64 key) const
{
	for (const auto& set : fSets) {
		if (set->Data()->Key() == key)
			return set.get();
	}
	return nullptr;
}

bool QVDistSets::HasStatus(EDataStatus status) const
{
	for (const auto& set : fSets) {
		const QVData* data = set->Data();
		if (data == nullptr)
			continue;
		if ((status == eDataMarked && data->HasMarkedData()) ||
		    (status == eDataSuppressed && data->HasSuppressedData()) ||
		    (status == eDataDeleted && data->HasDeletedData()))
			return true;
		// A table set's records are not in its QVData, so its status is found in the ranges kept
		// with the table's set.
		if (set->Table() != nullptr && HasRanges(set->Table()->Set(), int16(status)))
			return true;
	}
	return false;
}

bool QVDistSets::ClearStatus(EDataStatus status)
{
	// Asked before anything is cleared; afterwards the answer would no longer tell what there was.
	bool had = HasStatus(status);
	for (const auto& set : fSets) {
		set->Data()->ClearStatus(status);
		if (set->Table() != nullptr)
			DropRanges(int16(status), &set->Table()->Set());
	}
	return had;
}

bool QVDistSets::TakeMarkedRanges(const BMessage& marks)
{
	bool taken = false;
	for (const auto& set : fSets) {
		// The loop goes on after a set has taken the marks, since several sets may show the same
		// table. The :: reaches the free function, which this method's name hides.
		if (set->Table() != nullptr && ::TakeMarkedRanges(marks, &set->Table()->Set()))
			taken = true;
	}
	return taken;
}

void QVDistSets::RemoveSet(long index)
{
	if (index < 0 || index >= NumSets())
		return;
	// Destroys the set, so pointers to it from DisplayData or FindSet end here. Pointers to other
	// sets stay good, but later indices drop by one.
	fSets.erase(fSets.begin() + index);
}
