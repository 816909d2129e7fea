// Building data sets from a table.
#include "TableSets.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "QVData.h"
#include "QVDataRec.h"
#include "QVDataType.h"
#include "SuiteProtocol.h"

namespace {

// Sorts a table's rows into data sets and packs finished sets into a message. BuildDataSets walks
// the rows once, gets a set from NewSet when a group value first appears, and adds a record from
// NewRecord for every row. Both helpers follow the order of plan.fields, so a record's slots line
// up with its set's fields.
QVData* NewSet(const STable& table, const SImportPlan& plan, const std::string& name)
{
	QVData* set = new QVData();
	set->SetSetName(name.c_str());
	for (int32 column : plan.fields) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(table.columns[size_t(column)].name.c_str());
		set->AddField(type);
	}
	set->SetXYZFields(plan.x, plan.y, -1);
	return set;
}

QVDataRec* NewRecord(const STable& table, const SImportPlan& plan, size_t row)
{
	QVDataRec* record = new QVDataRec(short(plan.fields.size()));
	std::string name = plan.label >= 0 ? CellText(table.columns[size_t(plan.label)], row)
	                                   : "Row " + std::to_string(row + 1);
	record->SetRecordName(name.c_str());
	for (size_t field = 0; field < plan.fields.size(); field++) {
		// Relies on PlanImport putting only columns of numbers into fields; a text column's
		// numbers are empty.
		float value = table.columns[size_t(plan.fields[field])].numbers[row];
		if (!std::isnan(value))
			record->SetFieldValue(short(field), value);
	}
	return record;
}

} // namespace

std::vector<std::unique_ptr<QVData>> BuildDataSets(const STable& table, const SImportPlan& plan)
{
	std::vector<std::unique_ptr<QVData>> sets;
	std::unordered_map<std::string, QVData*> groups;
	for (size_t row = 0; row < table.CountRows(); row++) {
		std::string group = plan.by >= 0 ? CellText(table.columns[size_t(plan.by)], row) : "";
		// A new group inserts a null pointer, and the reference lets the assignment below fill
		// that same entry.
		QVData*& set = groups[group];
		if (set == nullptr) {
			// For group "2", a given name "Runs" makes "Runs 2"; without one the set is called
			// "2".
			std::string name = plan.by < 0  ? plan.name
			                   : plan.named ? plan.name + " " + group
			                                : group;
			sets.emplace_back(NewSet(table, plan, name));
			set = sets.back().get();
		}
		set->AddRecord(NewRecord(table, plan, row));
	}
	return sets;
}

void ArchiveDataSets(const std::vector<std::unique_ptr<QVData>>& sets, BMessage* message)
{
	message->what = kMsgDataSets;
	for (const auto& set : sets)
		set->AddArchiveTo(message, kDataSetField);
}
