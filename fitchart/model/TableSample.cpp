// A table set's sample as a data set, and the rows its ranges leave out.
#include "fitchart/model/TableSample.h"

#include <charconv>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/RecordKey.h"
#include "platform/support/TypeConstants.h"
#include "platform/support/BMessage.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// Builds the data set that stands for a table's rows in the plot, and gives its records the
// statuses of the table set's ranges. MakeSampleSet lays out two float fields, adds the records
// and then applies the ranges; rows that come later go in through AddSampleRecords and need
// ApplyTableRanges again to get a status. Ranges name columns while records hold numbered fields,
// so the set's x and y must name the same columns as the data set's X and Y fields.
std::string FloatText(float value)
{
	char text[32];
	auto written = std::to_chars(text, text + sizeof(text), value);
	// to_chars writes no terminating zero, so the length comes from the end pointer it returns.
	return std::string(text, written.ptr);
}

// True when the point meets all the column ranges of the span, both ends included. A range on a
// column that is neither X nor Y cannot be checked against the point and rules it out, and an
// empty span holds nothing.
bool Holds(const std::vector<SColumnRange>& span, const STableSet& set, float x, float y)
{
	for (const SColumnRange& range : span) {
		const bool isX = range.column == set.x;
		double value = isX ? x : y;
		if (!isX && range.column != set.y)
			return false;
		// Written as a negation so that a NaN, which fails both comparisons, falls outside.
		if (!(value >= range.low && value <= range.high))
			return false;
	}
	return !span.empty();
}

} // namespace

QVData* MakeSampleSet(const STableSet& set, const std::vector<STablePoint>& sample)
{
	QVData* data = new QVData;
	data->SetSetName(set.name.empty() ? set.table.c_str() : set.name.c_str());
	for (const std::string* column : {&set.x, &set.y}) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(column->c_str());
		data->AddField(type);
	}
	// Set before the records are added, because AddSampleRecords reads the X field to place the
	// values.
	data->SetXYZFields(0, 1, -1);
	AddSampleRecords(sample, data);
	ApplyTableRanges(set, data);
	return data;
}

// The fields are in the order the sample gives the values, whichever of
// them is X now.
void AddSampleRecords(const std::vector<STablePoint>& sample, QVData* data)
{
	const bool swapped = data->XField() == 1;
	for (const STablePoint& point : sample) {
		QVDataRec* record = new QVDataRec(short(2));
		// Without a key the values 1.5 and 2 give the name "1.5 2", so rows with equal values
		// share a key and are marked together.
		std::string name =
		    point.key.empty() ? FloatText(point.x) + " " + FloatText(point.y) : point.key;
		record->SetRecordName(name.c_str());
		record->SetKey(MakeValueKey(name));
		record->SetFieldValue(short(swapped ? 1 : 0), point.x);
		record->SetFieldValue(short(swapped ? 0 : 1), point.y);
		data->AddRecord(record);
	}
}

// Through the set's own marking, which keeps what it says it holds (marked,
// suppressed, deleted records) true.
void ApplyTableRanges(const STableSet& set, QVData* sample)
{
	// Starting from normal records lets a range that was dropped or changed leave no trace.
	for (EDataStatus status : {eDataMarked, eDataSuppressed, eDataDeleted})
		sample->ClearStatus(status);
	const short xField = sample->XField(), yField = sample->YField();
	for (const STableRange& range : set.ranges) {
		const std::vector<SColumnRange> span = RangeSpan(range);
		// One message for each range, sent in the set's order: with X from 0 to 5 marked and then
		// 3 to 8 deleted, a record at 4 ends up deleted.
		BMessage marks(kMsgMarks);
		marks.AddInt16(kMarkStatusField, range.status);
		marks.AddInt32(kMarkColorField, range.color);
		for (long i = 0; i < sample->NumRecords(); i++) {
			QVDataRec* record = sample->DataRecord(i);
			float x = 0, y = 0;
			if (record->Value(xField, x) && record->Value(yField, y) && Holds(span, set, x, y))
				marks.AddInt64(kRecordKeysField, record->Key());
		}
		sample->MarkData(&marks);
	}
}
