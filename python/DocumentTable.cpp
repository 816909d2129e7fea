// Reading a plot document or version-2 data file into one table.
#include "python/DocumentTable.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/support/BMessage.h"
#include "platform/support/OS.h"
#include "platform/support/entry_ref.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"

namespace {

// Flattens the data sets of a document into parallel columns with a row per record.
// ReadDocumentTable refuses a document with damage or without sets before it adds any row, then
// passes the sets to AddSet in order. One map from field name to column index is shared by those
// calls and joins equal names across sets, while ValueOf supplies the cells. After each AddSet,
// all columns must be as long as `keys`.
float ValueOf(const QVDataRec& record, short field, uint32 kind)
{
	if (!record.ValidField(field))
		return NAN;
	if (kind == B_INT16_TYPE) {
		short value;
		record.Value(field, value);
		return value;
	}
	float value;
	record.Value(field, value);
	return value;
}

// Appends the set's rows and widens the table for new names. If a first set has 3 records with X
// and Y, and a second has 2 with X and Z, then Y ends in two NaN and Z begins with three.
void AddSet(const QVData& set, SDocumentTable* table,
            std::unordered_map<std::string, size_t>* columns)
{
	const size_t before = table->keys.size();
	const size_t rows = before + size_t(set.NumRecords());
	for (long i = 0; i < set.NumRecords(); i++) {
		const QVDataRec* record = set.DataRecord(i);
		table->sets.push_back(set.SetName());
		table->records.push_back(record->RecordName());
		table->keys.push_back(record->Key());
		table->statuses.push_back(record->DataStatus());
	}
	// Pads the columns of earlier sets, including those this set has no field for.
	for (std::vector<float>& column : table->fields)
		column.resize(rows, NAN);
	for (short field = 0; field < set.NumFields(); field++) {
		const QVDataType* type = set.FieldType(field);
		auto [found, added] = columns->emplace(type->FieldName(), table->fieldNames.size());
		if (added) {
			table->fieldNames.push_back(type->FieldName());
			table->fields.emplace_back(rows, NAN);
		}
		// Taken after emplace_back, which may move the columns and would leave an earlier
		// reference dangling.
		std::vector<float>& column = table->fields[found->second];
		for (long i = 0; i < set.NumRecords(); i++)
			column[before + size_t(i)] = ValueOf(*set.DataRecord(i), field, type->DataType());
	}
}

} // namespace

status_t ReadDocumentTable(const std::string& path, SDocumentTable* table, std::string* whyNot)
{
	*table = SDocumentTable();
	// Without a slash, npos + 1 wraps to 0, so the whole path becomes the name, in folder ".".
	const size_t slash = path.find_last_of('/');
	const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
	const entry_ref ref(folder.c_str(), path.substr(slash + 1).c_str());
	BMessage document;
	std::string why;
	status_t status = ReadDocument(ref, &document, &why);
	if (status != B_OK) {
		*whyNot = path + ": cannot be read: " + (why.empty() ? strerror_status(status) : why);
		return status;
	}
	std::vector<std::string> damage;
	std::vector<std::unique_ptr<QVData>> sets = DataSetsOf(document, kStopAtUnknown, &damage);
	if (!damage.empty()) {
		*whyNot = path + ": does not read whole: " + DamageText(damage, "; ");
		return B_BAD_DATA;
	}
	if (sets.empty()) {
		*whyNot = path + ": holds no data set";
		return B_BAD_DATA;
	}
	std::unordered_map<std::string, size_t> columns;
	for (const auto& set : sets)
		AddSet(*set, table, &columns);
	return B_OK;
}
