// Building data sets from a table.
#include "tools/qvimport/TableSets.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/RecordKey.h"
#include "platform/support/Parallel.h"
#include "services/Formatting.h"

namespace QV_GENERATION {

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

// Names and fills the records of rows `from` to `to` - 1.
void FillRecords(const STable& table, const SImportPlan& plan, long from, long to,
                 QVDataRec* const* records, SRunNames* names)
{
	for (long row = from; row < to; row++)
		FillRecord(table, plan, row, records[row], names);
}

} // namespace

void FillRecord(const STable& table, const SImportPlan& plan, long row, QVDataRec* record,
                SRunNames* names)
{
	// "Row 12" is made in place: most records are named so.
	char numbered[32] = "Row ";
	std::string label;
	const char* name = numbered;
	if (plan.label >= 0) {
		label = CellText(table.columns[size_t(plan.label)], size_t(row));
		name = label.c_str();
	} else {
		*std::to_chars(numbered + 4, numbered + sizeof(numbered) - 1, row + 1).ptr = '\0';
	}
	record->SetRecordName(name);
	if (plan.key >= 0)
		record->SetKey(MakeValueKey(CellText(table.columns[size_t(plan.key)], size_t(row))));
	bool kept =
	    plan.label >= 0 ? label == record->RecordName() : strcmp(name, record->RecordName()) == 0;
	if (!kept && names->shortened++ == 0) {
		names->first = name;
		names->firstAs = record->RecordName();
	}
	for (size_t field = 0; field < plan.fields.size(); field++) {
		float value = table.columns[size_t(plan.fields[field])].numbers[size_t(row)];
		if (!std::isnan(value))
			record->SetFieldValue(short(field), value);
	}
}

// Without a grouping column every row goes to the one set.
SEmptySets MakeEmptySets(const STable& table, const SImportPlan& plan)
{
	SEmptySets made;
	SShortNames shortened;
	auto addSet = [&](const std::string& name) {
		made.sets.emplace_back(NewSet(table, plan, name, &shortened));
		if (made.sets.size() == 1)
			NoteFieldNames(table, plan, *made.sets.back(), &shortened);
	};
	if (plan.by < 0) {
		if (table.CountRows() > 0)
			addSet(plan.name);
		made.notes = std::move(shortened.notes);
		return made;
	}
	const size_t rows = table.CountRows();
	made.setOfRow.resize(rows);
	std::unordered_map<std::string, uint8> groups;
	for (size_t row = 0; row < rows; row++) {
		std::string group = CellText(table.columns[size_t(plan.by)], row);
		auto [place, added] = groups.emplace(group, uint8(made.sets.size()));
		assert(made.sets.size() < 255 && "the plan allows no more groups than a byte numbers");
		if (added)
			addSet(plan.named ? plan.name + " " + group : group);
		made.setOfRow[row] = place->second;
	}
	made.notes = std::move(shortened.notes);
	return made;
}

void NoteRecordNames(const std::vector<SRunNames>& runs, std::vector<std::string>* notes)
{
	SShortNames shortened;
	for (const SRunNames& run : runs) {
		if (run.shortened > 0 && shortened.records == 0) {
			shortened.record = run.first;
			shortened.recordAs = run.firstAs;
		}
		shortened.records += run.shortened;
	}
	if (shortened.records > 0)
		notes->push_back(std::to_string(shortened.records) +
		                 (shortened.records == 1 ? " record name is" : " record names are") +
		                 " shortened, the first " + Quote(shortened.record) + " to " +
		                 Quote(shortened.recordAs));
}

// The records are made, named and filled a run of rows to a task, with keys
// in the order of the rows, and then go to their sets in that order.
std::vector<std::unique_ptr<QVData>> BuildDataSets(const STable& table, const SImportPlan& plan,
                                                   std::vector<std::string>* notes)
{
	const long rows = long(table.CountRows());
	std::vector<QVDataRec*> records(static_cast<size_t>(rows));
	if (rows > 0)
		QVDataRec::MakeRecords(rows, short(plan.fields.size()), QVDataRec::MakeKeys(rows),
		                       records.data());
	// Each run of rows notes the names it had to shorten; the first run's
	// first comes first.
	constexpr long kRowsPerRun = 50000;
	std::vector<SRunNames> runs(size_t((rows + kRowsPerRun - 1) / kRowsPerRun));
	ParallelForEach(runs.size(), [&](size_t run) {
		const long from = long(run) * kRowsPerRun;
		FillRecords(table, plan, from, std::min(rows, from + kRowsPerRun), records.data(),
		            &runs[run]);
	});

	SEmptySets made = MakeEmptySets(table, plan);
	for (long row = 0; row < rows; row++) {
		size_t set = made.setOfRow.empty() ? 0 : made.setOfRow[size_t(row)];
		made.sets[set]->AddRecord(records[size_t(row)]);
	}
	if (notes == nullptr)
		return std::move(made.sets);
	*notes = std::move(made.notes);
	NoteRecordNames(runs, notes);
	return std::move(made.sets);
}

} // namespace QV_GENERATION
