// Building data sets from a table.
#include "TableSets.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "Formatting.h"
#include "QVData.h"
#include "QVDataRec.h"
#include "QVDataType.h"

namespace {

// The names the data model shortened, for the notes: the fields' once, the
// sets' each, the records' counted with the first.
struct SShortNames
{
	std::vector<std::string> notes;
	int64 records = 0;
	std::string record;
	std::string recordAs;
};

std::string Quote(const std::string& text)
{
	return "\"" + text + "\"";
}

// A set name holds 31 bytes; a long one keeps its end, where the group's
// value is.
QVData* NewSet(const STable& table, const SImportPlan& plan, const std::string& name,
               SShortNames* shortened)
{
	QVData* set = new QVData();
	std::string kept = name;
	if (kept.size() > 31)
		CenterTruncate(kept.data(), 32);
	set->SetSetName(kept.c_str());
	if (name != set->SetName())
		shortened->notes.push_back("the set name " + Quote(name) + " is shortened to " +
		                           Quote(set->SetName()));
	for (int32 column : plan.fields) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(table.columns[size_t(column)].name.c_str());
		set->AddField(type);
	}
	set->SetXYZFields(plan.x, plan.y, -1);
	return set;
}

// The fields are the same in every set: the first tells.
void NoteFieldNames(const STable& table, const SImportPlan& plan, const QVData& set,
                    SShortNames* shortened)
{
	for (size_t field = 0; field < plan.fields.size(); field++) {
		const std::string& name = table.columns[size_t(plan.fields[field])].name;
		const char* kept = set.FieldType(short(field))->FieldName();
		if (name != kept)
			shortened->notes.push_back("the field name " + Quote(name) + " is shortened to " +
			                           Quote(kept));
	}
}

QVDataRec* NewRecord(const STable& table, const SImportPlan& plan, size_t row,
                     SShortNames* shortened)
{
	QVDataRec* record = new QVDataRec(short(plan.fields.size()));
	std::string name = plan.label >= 0 ? CellText(table.columns[size_t(plan.label)], row)
	                                   : "Row " + std::to_string(row + 1);
	record->SetRecordName(name.c_str());
	if (name != record->RecordName() && shortened->records++ == 0) {
		shortened->record = name;
		shortened->recordAs = record->RecordName();
	}
	for (size_t field = 0; field < plan.fields.size(); field++) {
		float value = table.columns[size_t(plan.fields[field])].numbers[row];
		if (!std::isnan(value))
			record->SetFieldValue(short(field), value);
	}
	return record;
}

} // namespace

std::vector<std::unique_ptr<QVData>> BuildDataSets(const STable& table, const SImportPlan& plan,
                                                   std::vector<std::string>* notes)
{
	std::vector<std::unique_ptr<QVData>> sets;
	std::unordered_map<std::string, QVData*> groups;
	SShortNames shortened;
	for (size_t row = 0; row < table.CountRows(); row++) {
		std::string group = plan.by >= 0 ? CellText(table.columns[size_t(plan.by)], row) : "";
		QVData*& set = groups[group];
		if (set == nullptr) {
			std::string name = plan.by < 0  ? plan.name
			                   : plan.named ? plan.name + " " + group
			                                : group;
			sets.emplace_back(NewSet(table, plan, name, &shortened));
			set = sets.back().get();
			if (sets.size() == 1)
				NoteFieldNames(table, plan, *set, &shortened);
		}
		set->AddRecord(NewRecord(table, plan, row, &shortened));
	}
	if (notes == nullptr)
		return sets;
	*notes = std::move(shortened.notes);
	if (shortened.records > 0)
		notes->push_back(std::to_string(shortened.records) +
		                 (shortened.records == 1 ? " record name is" : " record names are") +
		                 " shortened, the first " + Quote(shortened.record) + " to " +
		                 Quote(shortened.recordAs));
	return sets;
}
