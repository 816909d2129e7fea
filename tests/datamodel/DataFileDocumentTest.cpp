// A version-2 data file read as the plot document of its sets, as the plotters
// and qvstats open it: what each record keeps on the way to the version-1 data
// model, and the files that do not read whole, which give nothing.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/storage/BFile.h"
#include "plotwindow/DataFileDocument.h"
#include "plotwindow/DataFileSets.h"
#include "plotwindow/PlotDataSets.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/DataFileBytes.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/SameSets.h"
#include "tests/common/TempFolder.h"

namespace {

// Two sets: a converted old file's (no fields chosen) with a field of each
// kind a plotter meets, and one that chooses Y before X.
std::vector<SDataFileSet> TwoSets()
{
	SDataFileSet converted{"Untitled Set", -1, -1, -1, {}, {}};
	converted.fields = {{"eruptions", B_FLOAT_TYPE, 3, 4},
	                    {"waiting", B_DOUBLE_TYPE, 2, 1},
	                    {"day", B_INT64_TYPE, 3, 4}};
	converted.records = {
	    {17, "first", 0, {255, 0, 0, 0}, {FloatSlot(3.6f), DoubleSlot(79.25), FloatSlot(1)}},
	    {18, "marked", 1, {0, 0, 255, 0}, {FloatSlot(1.8f, false), InvalidSlot(), FloatSlot(2)}},
	    {19, "", 3, {255, 0, 0, 0}, {FloatSlot(-2.5f)}},
	};
	SDataFileSet chosen{"Chosen", 1, 0, -1, {{"a", B_FLOAT_TYPE, 3, 4}, {"b", B_FLOAT_TYPE, 3, 4}},
	                    {}};
	chosen.records = {{40, "r", 2, {255, 0, 0, 0}, {FloatSlot(1), FloatSlot(2)}}};
	return {converted, chosen};
}

std::vector<std::unique_ptr<QVData>> SetsOf(const std::string& bytes)
{
	BMessage document;
	std::string whyNot;
	EXPECT_EQ(ReadDataFileDocument(bytes.data(), bytes.size(), &document, &whyNot), B_OK) << whyNot;
	EXPECT_EQ(document.what, uint32(kMsgDataSets));
	return DataSetsOf(document, kStopAtUnknown);
}

class DataFileDocumentTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { RegisterDataModelClasses(); }
};

TEST_F(DataFileDocumentTest, TheSetsArriveWithTheirRecordsWhole)
{
	std::string bytes = DataFileBytes(TwoSets());
	ASSERT_TRUE(IsDataFileHead(bytes.data(), bytes.size()));
	auto sets = SetsOf(bytes);
	ASSERT_EQ(sets.size(), 2u);

	const QVData& converted = *sets[0];
	EXPECT_STREQ(converted.SetName(), "Untitled Set");
	// Nothing chosen: the first field is X, the second Y.
	EXPECT_EQ(converted.XField(), 0);
	EXPECT_EQ(converted.YField(), 1);
	ASSERT_EQ(converted.NumFields(), 3);
	EXPECT_STREQ(converted.FieldType(1)->FieldName(), "waiting");
	EXPECT_EQ(converted.FieldType(0)->DataType(), uint32(B_FLOAT_TYPE));
	// Doubles narrowed to floats; another kind kept, with no value to draw.
	EXPECT_EQ(converted.FieldType(1)->DataType(), uint32(B_FLOAT_TYPE));
	EXPECT_EQ(converted.FieldType(1)->Precision(), 2);
	EXPECT_EQ(converted.FieldType(1)->RealFormat(), eFormatFixed);
	EXPECT_EQ(converted.FieldType(2)->DataType(), uint32(B_INT64_TYPE));

	ASSERT_EQ(converted.NumRecords(), 3);
	const QVDataRec& first = *converted.DataRecord(0);
	const QVDataRec& marked = *converted.DataRecord(1);
	const QVDataRec& deleted = *converted.DataRecord(2);
	EXPECT_EQ(first.Key(), 17);
	EXPECT_EQ(marked.Key(), 18);
	EXPECT_EQ(deleted.Key(), 19);
	EXPECT_STREQ(marked.RecordName(), "marked");
	EXPECT_EQ(marked.DataStatus(), eDataMarked);
	EXPECT_EQ(deleted.DataStatus(), eDataDeleted);
	EXPECT_EQ(marked.MarkColor().blue, 255);
	EXPECT_TRUE(converted.HasMarkedData());
	float value = 0;
	EXPECT_TRUE(first.Value(0, value));
	EXPECT_FLOAT_EQ(value, 3.6f);
	EXPECT_TRUE(first.Value(1, value));
	EXPECT_FLOAT_EQ(value, 79.25f);
	EXPECT_FALSE(first.ValidField(2));
	// A value kept (a document keeps no use flags), and a slot with no value.
	EXPECT_TRUE(marked.Value(0, value));
	EXPECT_FLOAT_EQ(value, 1.8f);
	EXPECT_FALSE(marked.ValidField(1));
	EXPECT_EQ(deleted.FieldCount(), 1);

	const QVData& chosen = *sets[1];
	EXPECT_EQ(chosen.XField(), 1);
	EXPECT_EQ(chosen.YField(), 0);
	EXPECT_EQ(chosen.DataRecord(0)->DataStatus(), eDataSuppressed);
}

TEST_F(DataFileDocumentTest, AnEmptyDataFileHoldsNoSets)
{
	EXPECT_TRUE(SetsOf(DataFileBytes({})).empty());
}

// Each fault gives B_BAD_DATA, a reason, and leaves the message as it was.
TEST_F(DataFileDocumentTest, AFileThatDoesNotReadWholeGivesNothing)
{
	const std::vector<SDataFileSet> sets = TwoSets();
	const std::string whole = DataFileBytes(sets);
	const size_t second = DataFileSetOffset(sets, 1);
	auto withInt64 = [&whole](size_t at, int64 value) {
		std::string bytes = whole;
		memcpy(bytes.data() + at, &value, sizeof(value));
		return bytes;
	};
	std::vector<SDataFileSet> badStatus = sets;
	badStatus[1].records[0].status = 7;
	std::string noTag = whole;
	noTag[second] = 'x';
	struct Case
	{
		const char* what;
		std::string bytes;
		const char* reason;
	};
	const Case cases[] = {
	    {"another magic", "FOB1" + whole.substr(4), "not a version-2 data file"},
	    {"cut in its header", whole.substr(0, 40), "cut short in its 40-byte header"},
	    {"cut in a record's values", whole.substr(0, whole.size() - 5),
	     "set 1 does not read whole"},
	    // The last record (52 bytes and two slots of 16) keeps its tag and 6 bytes.
	    {"cut in a record's block", whole.substr(0, whole.size() - 84 + 10),
	     "set 1 does not read whole: 10 bytes after its last whole record"},
	    {"bytes after the last record", whole + "extra", "set 1 does not read whole"},
	    {"a set past the end", withInt64(24, int64(whole.size()) + 100), "outside the file"},
	    {"a set inside the header", withInt64(24, 40), "outside the file"},
	    {"a set without its tag", noTag, "is not a set chunk"},
	    {"an unknown status", DataFileBytes(badStatus), "set 1, record 0: unknown status 7"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage document('keep');
		std::string whyNot;
		EXPECT_EQ(ReadDataFileDocument(c.bytes.data(), c.bytes.size(), &document, &whyNot),
		          B_BAD_DATA);
		EXPECT_NE(whyNot.find(c.reason), std::string::npos) << whyNot;
		EXPECT_EQ(document.what, uint32('keep'));
		EXPECT_TRUE(document.IsEmpty());
	}
}

// A file of many records is read from the file in runs on several threads:
// whichever way its records lie, the set is the one a walk in order gives,
// and the fault told is the first in list order.
TEST_F(DataFileDocumentTest, AFileOfManyRecordsIsReadInRunsAsAWalkWouldReadIt)
{
	constexpr long kRecords = 300000;
	auto setOf = [](long records, long twoSlotsFrom) {
		SDataFileSet set{"Many", 0, -1, -1, {{"value"}, {"more"}}, {}};
		set.records.reserve(size_t(records));
		for (long i = 0; i < records; i++) {
			SDataFileRecord record{1000 + i,
			                       i % 1000 == 0 ? "named" : "",
			                       i % 7 == 3 ? 1 : 0,
			                       {255, 0, 0, 0},
			                       {FloatSlot(float(i))}};
			if (i >= twoSlotsFrom)
				record.values.push_back(FloatSlot(-1));
			set.records.push_back(record);
		}
		return set;
	};
	// 17 records of two slots take the room of 21 of one: the layout of the
	// first record seems to fill the chunk, and only the records tell.
	SDataFileSet regular = setOf(kRecords, kRecords);
	SDataFileSet irregular = setOf(kRecords - 4, kRecords - 21);
	SDataFileSet descending = setOf(kRecords, kRecords);
	for (long i = 0; i < kRecords; i++)
		descending.records[size_t(i)].key = 5000000 - i;
	SDataFileSet badStatuses = regular;
	badStatuses.records[80000].status = 8;
	badStatuses.records[290000].status = 9;
	SDataFileSet badLate = irregular;
	badLate.records[10].status = 9;
	struct Case
	{
		const char* what;
		SDataFileSet set;
		const char* reason;
	};
	const Case cases[] = {
	    {"each record of one slot", regular, nullptr},
	    {"the last records of two", irregular, nullptr},
	    {"keys that descend", descending, nullptr},
	    {"two unknown statuses", badStatuses, "set 0, record 80000: unknown status 8"},
	    {"an unknown status among irregular records", badLate,
	     "set 0, record 10: unknown status 9"},
	};
	TempFolder folder;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ASSERT_TRUE(WriteFile(folder / "many.qvd2", DataFileBytes({c.set})));
		BFile file((folder / "many.qvd2").c_str(), B_READ_ONLY);
		std::vector<std::unique_ptr<QVData>> sets;
		std::string whyNot;
		status_t status = ReadDataFileSets(&file, &sets, &whyNot);
		if (c.reason != nullptr) {
			EXPECT_EQ(status, B_BAD_DATA);
			EXPECT_EQ(whyNot, c.reason);
			EXPECT_TRUE(sets.empty());
			continue;
		}
		ASSERT_EQ(status, B_OK) << whyNot;
		ASSERT_EQ(sets.size(), 1u);
		QVData& set = *sets[0];
		ASSERT_EQ(set.NumRecords(), long(c.set.records.size()));
		EXPECT_TRUE(set.HasMarkedData());
		long wrong = 0;
		for (long i = 0; i < set.NumRecords(); i++) {
			const SDataFileRecord& stored = c.set.records[size_t(i)];
			const QVDataRec& record = *set.DataRecord(i);
			float value = -2;
			bool same = record.Key() == stored.key && record.RecordName() == stored.name &&
			            record.DataStatus() == stored.status &&
			            record.FieldCount() == short(stored.values.size()) &&
			            record.Value(0, value) && value == float(i);
			wrong += same ? 0 : 1;
		}
		EXPECT_EQ(wrong, 0);
		// Every key is found, whether the keys ascend or not.
		for (long i : {0L, 1L, 12345L, set.NumRecords() - 1}) {
			ASSERT_TRUE(set.FindRecord(c.set.records[size_t(i)].key));
			EXPECT_EQ(set.CurrentRec(), set.DataRecord(i));
		}
		EXPECT_FALSE(set.FindRecord(int64(999)));
	}
}

// The plotters' sets written as a data file read back as the same sets: the
// fields of each kind and the roles as read, and a set of many records,
// written a run at a time on several threads, each record at its place.
TEST_F(DataFileDocumentTest, SetsWrittenAsADataFileReadBackTheSame)
{
	std::vector<std::unique_ptr<QVData>> read = SetsOf(DataFileBytes(TwoSets()));
	auto many = std::make_unique<QVData>();
	many->SetSetName("Many");
	many->AddField(new QVDataType(B_FLOAT_TYPE));
	many->AddField(new QVDataType(B_FLOAT_TYPE));
	for (long i = 0; i < 150001; i++) {
		auto* record = new QVDataRec(2);
		record->SetFieldValue(0, float(i));
		if (i % 3 != 0)
			record->SetFieldValue(1, float(-i));
		record->SetDataStatus(EDataStatus(i % 4));
		record->SetMarkColor({uint8(i % 251), 0, 255, 0});
		if (i % 1000 == 0) {
			char name[16];
			snprintf(name, sizeof(name), "R%ld", i);
			record->SetRecordName(name);
		}
		many->AddRecord(record);
	}
	many->SetXYZFields(1, 0, -1);
	read.push_back(std::move(many));
	std::vector<const QVData*> written;
	for (const auto& set : read)
		written.push_back(set.get());

	TempFolder folder;
	std::string whyNot;
	ASSERT_EQ(WritePlotSetsFile(written, folder / "sets.qvd2", &whyNot), B_OK) << whyNot;
	BFile file((folder / "sets.qvd2").c_str(), B_READ_ONLY);
	std::vector<std::unique_ptr<QVData>> again;
	ASSERT_EQ(ReadDataFileSets(&file, &again, &whyNot), B_OK) << whyNot;
	ASSERT_EQ(again.size(), written.size());
	for (size_t i = 0; i < again.size(); i++) {
		SCOPED_TRACE("set " + std::to_string(i));
		ExpectSameSet(*again[i], *written[i]);
		for (short f = 0; f < again[i]->NumFields(); f++) {
			EXPECT_EQ(again[i]->FieldType(f)->DataType(), written[i]->FieldType(f)->DataType());
			EXPECT_STREQ(again[i]->FieldType(f)->FieldName(),
			             written[i]->FieldType(f)->FieldName());
			EXPECT_EQ(again[i]->FieldType(f)->Precision(), written[i]->FieldType(f)->Precision());
		}
	}

	std::vector<const QVData*> nine(9, written[0]);
	EXPECT_NE(WritePlotSetsFile(nine, folder / "nine.qvd2", &whyNot), B_OK);
	EXPECT_EQ(whyNot, "9 sets, more than the 8 a version-2 data file holds");
}

} // namespace
