// The version-1 field types and records, and their message archives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/gen1/FlatRecordArchives.h"
#include "services/AppServices.h"
#include "tests/datamodel/DataModelTestUtil.h"

namespace {

TEST(Gen1Type, NamesDefaultsAndTexts)
{
	QVDataType type(B_FLOAT_TYPE);
	EXPECT_EQ(type.Precision(), 3);
	EXPECT_EQ(type.RealFormat(), eFormatSigTrimmed);
	const struct
	{
		const char* name;
		const char* stored;
	} names[] = {
	    {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
	    {"ABCDEFGHIJKLMNOPQ", "ABCDE\xE2\x80\xA6LMNOPQ"},
	    {"", ""},
	};
	for (const auto& c : names) {
		type.SetFieldName(c.name);
		EXPECT_STREQ(type.FieldName(), c.stored);
	}

	QVDataRec record(short(2));
	record.SetFieldValue(0, 1234.5f);
	EXPECT_STREQ(type.DataString(&record, 0), "1230");
	EXPECT_STREQ(type.DataString(&record, 1), "InvalFld");
	record.SetUse(0, false);
	EXPECT_STREQ(type.DataString(&record, 0), "InvalFld");
	QVDataType other('DBLE');
	EXPECT_STREQ(other.DataString(&record, 0), "Not Supported");
	// Without the range test, large values still fit the text buffer.
	record.SetFieldValue(1, 3.4e38f);
	type.SetRealFormat(eFormatFixed, 9);
	EXPECT_STREQ(type.DataString(&record, 1), ">Range");
}

TEST(Gen1Type, ArchiveEntries)
{
	QVDataType type(B_FLOAT_TYPE);
	type.SetFieldName("Speed");
	type.SetRealFormat(eFormatThousands, 2);
	type.AddEnum("ignored", 3);
	BMessage archive;
	ASSERT_EQ(type.Archive(&archive, true), B_OK);
	EXPECT_EQ(test::Layout(archive),
	          (std::vector<std::string>{"class:CSTRx1", "qvdtype:LONGx1", "qvdtitl:CSTRx1",
	                                    "qvprec:SHRTx1", "qvrtype:SHRTx1"}));
	std::unique_ptr<QVDataType> copy(static_cast<QVDataType*>(QVDataType::Instantiate(&archive)));
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->FieldName(), "Speed");
	EXPECT_EQ(copy->DataType(), uint32(B_FLOAT_TYPE));
	EXPECT_EQ(copy->Precision(), 2);
	EXPECT_EQ(copy->RealFormat(), eFormatThousands);

	BMessage bare;
	bare.AddString("class", "QVDataType");
	QVDataType fallback(&bare);
	EXPECT_STREQ(fallback.FieldName(), "Unknown");
	EXPECT_EQ(fallback.DataType(), 0u);
	EXPECT_EQ(fallback.Precision(), 0);
	EXPECT_EQ(fallback.RealFormat(), eFormatGeneral);
	bare.ReplaceString("class", "QVData");
	EXPECT_EQ(QVDataType::Instantiate(&bare), nullptr);
}

TEST(Gen1Record, Slots)
{
	QVDataRec empty(short(0));
	EXPECT_EQ(empty.FieldCount(), 0);
	empty.AddField();
	EXPECT_EQ(empty.FieldCount(), 1);
	EXPECT_FALSE(empty.ValidField(0));

	QVDataRec record(short(5));
	short small;
	record.SetFieldValue(0, short(7));
	EXPECT_FALSE(record.ValidField(0));
	record.SetFieldValue(0, 1.5f);
	record.SetFieldValue(0, short(7));
	EXPECT_TRUE(record.Value(0, small));
	EXPECT_EQ(small, 7);
	float value;
	EXPECT_TRUE(record.Value(0, value)); // the float's upper bytes with 7 below

	// Any slot in range is copied; the result is its use flag.
	EXPECT_FALSE(record.Value(1, value));
	record.SetFieldValue(2, 2.5f);
	record.SetUse(2, false);
	EXPECT_FALSE(record.Value(2, value));
	EXPECT_EQ(value, 2.5f);
	EXPECT_TRUE(record.ValidField(2));
	EXPECT_FALSE(record.Value(9, value));
	EXPECT_EQ(value, 0);
	record.SetFieldValue(-1, 9.0f); // ignored

	record.SetFieldValue(4, 4.5f);
	record.SetFieldValue(1, 1.25f);
	record.SetMarkColor(rgb_color{9, 9, 9, 9});
	record.SetRecordName("ABCDEFGHIJKLMNOPQRS");
	EXPECT_STREQ(record.RecordName(), "ABCDEFGHIJKLMNO");
	QVDataRec subset(&record, 4, -1, 1);
	EXPECT_EQ(subset.FieldCount(), 2);
	EXPECT_EQ(subset.Key(), record.Key());
	EXPECT_STREQ(subset.RecordName(), record.RecordName());
	EXPECT_EQ(subset.MarkColor(), kDefaultMarkColor);
	EXPECT_TRUE(subset.Value(0, value));
	EXPECT_EQ(value, 4.5f);
	EXPECT_TRUE(subset.Value(1, value));
	EXPECT_EQ(value, 1.25f);

	QVDataRec copy(&record);
	EXPECT_EQ(copy.Key(), record.Key());
	EXPECT_EQ(copy.MarkColor(), record.MarkColor());
	EXPECT_EQ(copy.FieldCount(), 5);
	EXPECT_FALSE(copy.CanUseFld(2));
}

// "R12": a letter and a number.
std::string Numbered(char letter, int number)
{
	char name[16];
	snprintf(name, sizeof(name), "%c%d", letter, number);
	return name;
}

// A record's name is its own however records come and go: a copy's name is
// apart from the original's, and the names of records deleted or cleared are
// taken up by others without touching a name still kept.
TEST(Gen1Record, NamesStayEachRecordsOwn)
{
	std::vector<std::unique_ptr<QVDataRec>> records;
	for (int i = 0; i < 6000; i++) {
		records.push_back(std::make_unique<QVDataRec>(short(1)));
		if (i % 3 != 0)
			records.back()->SetRecordName(Numbered('R', i).c_str());
	}
	QVDataRec copy(records[1].get());
	copy.SetRecordName("Copy");
	EXPECT_STREQ(records[1]->RecordName(), "R1");
	for (int i = 0; i < 6000; i += 2)
		records[size_t(i)].reset();
	records[5]->SetRecordName("");
	records[7]->SetRecordName(nullptr);
	records[7]->SetRecordName("Seven again");
	for (int i = 0; i < 4000; i++) {
		records.push_back(std::make_unique<QVDataRec>(short(1)));
		records.back()->SetRecordName(Numbered('N', i).c_str());
	}
	for (int i = 1; i < 6000; i += 2) {
		std::string name = i == 5       ? ""
		                   : i == 7     ? "Seven again"
		                   : i % 3 != 0 ? Numbered('R', i)
		                                : "";
		EXPECT_EQ(records[size_t(i)]->RecordName(), name);
	}
	for (int i = 0; i < 4000; i++)
		EXPECT_EQ(records[6000 + size_t(i)]->RecordName(), Numbered('N', i));
	EXPECT_STREQ(copy.RecordName(), "Copy");
}

// Growing from inline slots to a separate array keeps every slot.
TEST(Gen1Record, AddFieldKeepsSlots)
{
	QVDataRec record(short(1));
	record.SetFieldValue(0, 10.0f);
	for (short i = 1; i < 6; i++) {
		record.AddField();
		record.SetFieldValue(i, 10.0f + i);
	}
	record.SetUse(3, false);
	for (short i = 0; i < 6; i++) {
		float value;
		EXPECT_EQ(record.Value(i, value), i != 3) << i;
		EXPECT_EQ(value, 10.0f + i);
	}
}

// Indices outside the slots read as 0 and false, whether the record keeps its
// slots in itself (up to two) or apart.
TEST(Gen1Record, IndicesOutsideTheSlots)
{
	for (short count : {0, 1, 2, 3}) {
		QVDataRec record(count);
		for (short i = 0; i < count; i++)
			record.SetFieldValue(i, 7.0f);
		for (short i : {short(-1), count, short(count + 1), short(INT16_MIN)}) {
			float value = 1;
			short small = 1;
			EXPECT_FALSE(record.Value(i, value)) << count << " slots, index " << i;
			EXPECT_EQ(value, 0) << count << " slots, index " << i;
			EXPECT_FALSE(record.Value(i, small)) << count << " slots, index " << i;
			EXPECT_EQ(small, 0) << count << " slots, index " << i;
			EXPECT_FALSE(record.ValidField(i));
			EXPECT_EQ(record.ValueBytes(i), nullptr);
		}
		for (short i = 0; i < count; i++) {
			float value;
			EXPECT_TRUE(record.Value(i, value)) << count << " slots, index " << i;
			EXPECT_EQ(value, 7.0f);
		}
	}
}

TEST(Gen1Record, ArchiveEntries)
{
	QVDataRec record(short(2));
	record.SetRecordName("Run 7");
	record.SetFieldValue(0, 850.0f);
	record.SetDataStatus(eDataSuppressed);
	record.SetMarkColor(rgb_color{1, 2, 3, 4});
	BMessage archive;
	ASSERT_EQ(record.Archive(&archive, true), B_OK);
	EXPECT_EQ(test::Layout(archive),
	          (std::vector<std::string>{"class:CSTRx1", "drkey:LLNGx1", "drname:CSTRx1",
	                                    "drnumf:SHRTx1", "drstat:SHRTx1", "drmkcol:LONGx1",
	                                    "drdata:ANYTx2", "drvalid:BOOLx2"}));
	EXPECT_EQ(uint32(archive.FindInt32("drmkcol", 0)), 0x01020304u);

	// The items of drdata and drvalid alternate in the flattened message.
	BMallocIO flat;
	archive.Flatten(&flat);
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.Buffer(), flat.BufferLength()), B_OK);
	std::unique_ptr<QVDataRec> copy(static_cast<QVDataRec*>(QVDataRec::Instantiate(&back)));
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->Key(), record.Key());
	EXPECT_STREQ(copy->RecordName(), "Run 7");
	EXPECT_EQ(copy->DataStatus(), eDataSuppressed);
	EXPECT_EQ(copy->MarkColor(), (rgb_color{1, 2, 3, 4}));
	float value;
	EXPECT_TRUE(copy->Value(0, value));
	EXPECT_EQ(value, 850.0f);
	EXPECT_FALSE(copy->ValidField(1));
}

// A set archives its records by rewriting the archive of the record before; each
// must still be, byte for byte, the archive the record writes afresh. The
// records differ in every entry, in name length both ways and in slot count.
TEST(Gen1Record, RewrittenArchivesMatchFreshOnes)
{
	RegisterDataModelClasses();
	QVData set;
	set.AddField(new QVDataType(B_FLOAT_TYPE));
	set.AddField(new QVDataType(B_FLOAT_TYPE));
	const char* names[] = {"", "Run 1", "Run 2", "R3", "", "Longer name 5", "L6", "L7", "", "R9"};
	for (int i = 0; i < 10; i++) {
		QVDataRec* record = new QVDataRec(short(i == 6 ? 1 : i == 7 ? 3 : 2));
		record->SetRecordName(names[i]);
		if (i % 3 != 1)
			record->SetFieldValue(0, float(i));
		record->SetFieldValue(short(record->FieldCount() - 1), 0.5f * float(i));
		record->SetDataStatus(EDataStatus(i % 4));
		if (i % 2 == 0)
			record->SetMarkColor(rgb_color{uint8(i), 2, 3, 4});
		set.AddRecord(record);
	}
	BMessage archive;
	ASSERT_EQ(set.Archive(&archive, true), B_OK);
	for (long i = 0; i < set.NumRecords(); i++) {
		BMessage fresh('QVDr');
		set.DataRecord(i)->Archive(&fresh, true);
		BMallocIO flat;
		fresh.Flatten(&flat);
		const void* bytes;
		ssize_t size;
		ASSERT_EQ(archive.FindData("qvrecs", B_MESSAGE_TYPE, int32(i), &bytes, &size), B_OK);
		ASSERT_EQ(size_t(size), flat.BufferLength()) << "record " << i;
		EXPECT_EQ(memcmp(bytes, flat.Buffer(), flat.BufferLength()), 0) << "record " << i;
	}

	// Refused, with the archive left as it was.
	QVDataRec shortName(short(2));
	QVDataRec longName(short(2));
	longName.SetRecordName("A longer name");
	BMessage rewritten;
	shortName.Archive(&rewritten, true);
	BMessage before(rewritten);
	EXPECT_EQ(longName.ReplaceArchive(&rewritten, shortName), B_ERROR);
	EXPECT_EQ(QVDataRec(short(3)).ReplaceArchive(&rewritten, shortName), B_ERROR);
	EXPECT_EQ(rewritten.FlattenedSize(), before.FlattenedSize());
	int64 key = 0;
	rewritten.FindInt64("drkey", &key);
	EXPECT_EQ(key, shortName.Key());
}

TEST(Gen1Record, ReaderFallbacks)
{
	BMessage archive;
	archive.AddString("class", "QVDataRec");
	archive.AddString("drname", "A name far too long to keep");
	archive.AddInt16("drnumf", 2);
	archive.AddData("drdata", B_ANY_TYPE, "1234567", 7, false); // one byte short
	archive.AddBool("drvalid", true);
	archive.AddData("drdata", B_ANY_TYPE, "12345678", 8, false);
	archive.AddBool("drvalid", false);
	QVDataRec record(&archive);
	EXPECT_NE(record.Key(), 0);
	EXPECT_STREQ(record.RecordName(), "A name far too ");
	EXPECT_EQ(record.FieldCount(), 2);
	EXPECT_EQ(record.DataStatus(), eDataNormal);
	EXPECT_EQ(record.MarkColor(), kDefaultMarkColor);
	float value;
	EXPECT_TRUE(record.Value(0, value));
	EXPECT_EQ(value, 0);
	EXPECT_FALSE(record.ValidField(1));

	BMessage negative;
	negative.AddString("class", "QVDataRec");
	negative.AddInt16("drnumf", -4);
	EXPECT_EQ(QVDataRec(&negative).FieldCount(), 0);
}

// A record archive with `declared` in "drnumf" and the given numbers of
// "drdata" and "drvalid" items.
BMessage CountedRecord(int16 declared, int values, int flags)
{
	BMessage archive;
	archive.AddString("class", "QVDataRec");
	archive.AddInt64("drkey", 7);
	archive.AddInt16("drnumf", declared);
	float value = 1.5f;
	uint8 bytes[8] = {};
	memcpy(bytes, &value, sizeof(value));
	for (int i = 0; i < values; i++)
		archive.AddData("drdata", B_ANY_TYPE, bytes, 8, true);
	for (int i = 0; i < flags; i++)
		archive.AddBool("drvalid", true);
	return archive;
}

// A record is sized by the values it holds: a declared count the items do not
// bear out is refused, and a record built from it anyway gets no more slots
// than there are values.
TEST(Gen1Record, DeclaredFieldCountMustAgreeWithTheItems)
{
	const struct
	{
		int16 declared;
		int values;
		int flags;
		bool accepted;
		short slots;
	} cases[] = {
	    {2, 2, 2, true, 2},  {0, 0, 0, true, 0},  {32767, 1, 1, false, 1}, {3, 2, 2, false, 2},
	    {1, 2, 2, false, 1}, {2, 2, 1, false, 2}, {-4, 0, 0, false, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::to_string(c.declared) + " declared, " + std::to_string(c.values) +
		             " values, " + std::to_string(c.flags) + " flags");
		BMessage archive = CountedRecord(c.declared, c.values, c.flags);
		std::unique_ptr<BArchivable> object(QVDataRec::Instantiate(&archive));
		EXPECT_EQ(object != nullptr, c.accepted);
		std::string why;
		EXPECT_EQ(QVDataRec::CheckArchive(&archive, &why) == B_OK, c.accepted);
		EXPECT_EQ(why.empty(), c.accepted) << why;
		EXPECT_EQ(QVDataRec(&archive).FieldCount(), c.slots);
	}
	std::string why;
	BMessage lying = CountedRecord(32767, 1, 1);
	QVDataRec::CheckArchive(&lying, &why);
	EXPECT_EQ(why, "declares 32767 fields but holds 1 values and 1 valid flags");
}

// A set read from an archive holds the records that agree with their counts
// and says which one it refused first.
TEST(Gen1Record, ASetKeepsTheAgreeingRecordsAndNamesTheRefusedOne)
{
	BMessage set;
	set.AddString("class", "QVData");
	for (BMessage record : {CountedRecord(1, 1, 1), CountedRecord(30000, 1, 1),
	                        CountedRecord(1, 1, 1), CountedRecord(5, 0, 0)})
		set.AddMessage("qvrecs", &record);
	BMessage foreign;
	foreign.AddString("class", "QVDataRow");
	set.AddMessage("qvrecs", &foreign);
	QVData data(&set);
	EXPECT_EQ(data.NumRecords(), 2);
	EXPECT_EQ(data.RefusedRecords(), 2);
	EXPECT_STREQ(data.FirstRefusal(),
	             "record 1 declares 30000 fields but holds 1 values and 1 valid flags");
	EXPECT_EQ(QVData(&foreign).RefusedRecords(), 0);
}

} // namespace

// #pragma mark - records read in place

// Flattened bytes of `archive` with the fields of each name of `renames`
// renamed to one of the same length: how a message with a name twice, which no
// message builds, is made.
std::vector<char> Flattened(const BMessage& archive,
                            std::initializer_list<std::pair<const char*, const char*>> renames = {})
{
	std::vector<char> bytes(size_t(archive.FlattenedSize()));
	archive.Flatten(bytes.data(), ssize_t(bytes.size()));
	std::string text(bytes.begin(), bytes.end());
	for (const auto& [from, to] : renames) {
		for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
			memcpy(bytes.data() + at, to, strlen(to));
	}
	return bytes;
}

// A record without a key gets a new one however it is read.
void ExpectSameRecord(const QVDataRec& read, const QVDataRec& expected, bool sameKey = true)
{
	if (sameKey)
		EXPECT_EQ(read.Key(), expected.Key());
	else
		EXPECT_NE(read.Key(), 0);
	EXPECT_STREQ(read.RecordName(), expected.RecordName());
	EXPECT_EQ(read.DataStatus(), expected.DataStatus());
	EXPECT_EQ(ColorToValue(read.MarkColor()), ColorToValue(expected.MarkColor()));
	ASSERT_EQ(read.FieldCount(), expected.FieldCount());
	for (short i = 0; i < read.FieldCount(); i++) {
		EXPECT_EQ(memcmp(read.ValueBytes(i), expected.ValueBytes(i), 8), 0) << "slot " << i;
		EXPECT_EQ(read.ValidField(i), expected.ValidField(i)) << "slot " << i;
		EXPECT_EQ(read.CanUseFld(i), expected.CanUseFld(i)) << "slot " << i;
	}
}

// A record of `fields` slots as records archive themselves, and the entries
// of an archive that may be left out or added to it.
BMessage RecordArchive(short fields, bool withKey = true, bool withName = true)
{
	BMessage archive('QVDr');
	archive.AddString("class", "QVDataRec");
	if (withKey)
		archive.AddInt64("drkey", 4200 + fields);
	if (withName)
		archive.AddString("drname", "Run 7");
	archive.AddInt16("drnumf", fields);
	archive.AddInt16("drstat", int16(eDataMarked));
	archive.AddInt32("drmkcol", int32(0x11223344));
	for (short i = 0; i < fields; i++) {
		uint8 bytes[8] = {uint8(i + 1), 2, 3, 4, 5, 6, 7, uint8(0x80 + i)};
		archive.AddData("drdata", B_ANY_TYPE, bytes, 8, true);
		archive.AddBool("drvalid", i % 2 == 0);
	}
	return archive;
}

struct InPlaceCase
{
	const char* what;
	std::vector<char> bytes;
	// Read from the bytes rather than left to a message.
	bool readInPlace;
	// Refused by the message path too.
	bool refused;
};

std::vector<InPlaceCase> InPlaceCases()
{
	std::vector<InPlaceCase> cases;
	for (short fields : {0, 1, 2, 3, 40})
		cases.push_back({"as archived", Flattened(RecordArchive(fields)), true, false});
	cases.push_back({"no name", Flattened(RecordArchive(2, true, false)), true, false});
	cases.push_back({"no key", Flattened(RecordArchive(2, false)), false, false});

	BMessage odd = RecordArchive(2);
	odd.RemoveName("drname");
	odd.AddString("drname", "A name longer than fifteen bytes");
	odd.AddString("class", "QVDataRow");
	cases.push_back({"long name, class not first", Flattened(odd), true, false});

	BMessage otherTypes = RecordArchive(0);
	otherTypes.RemoveName("drstat");
	otherTypes.AddInt32("drstat", 3);
	otherTypes.RemoveName("drmkcol");
	otherTypes.AddString("drmkcol", "red");
	otherTypes.RemoveName("drname");
	otherTypes.AddData("drname", B_RAW_TYPE, "no NUL", 6, false);
	cases.push_back({"status, colour and name of other types", Flattened(otherTypes), true, false});

	BMessage shortValues = RecordArchive(0);
	shortValues.ReplaceInt16("drnumf", 2);
	for (int i = 0; i < 2; i++) {
		shortValues.AddData("drdata", B_ANY_TYPE, "abcd", 4, true);
		shortValues.AddInt8("drvalid", 1);
	}
	cases.push_back({"values of 4 bytes, flags not bools", Flattened(shortValues), true, false});

	BMessage variable = RecordArchive(0);
	variable.ReplaceInt16("drnumf", 1);
	variable.AddData("drdata", B_ANY_TYPE, "12345678", 8, false);
	variable.AddBool("drvalid", true);
	cases.push_back({"variable-size values", Flattened(variable), false, false});

	BMessage twice = RecordArchive(1);
	twice.AddString("drnamf", "Second");
	twice.AddInt16("drnumg", 5);
	cases.push_back({"name and count twice, the first counts",
	                 Flattened(twice, {{"drnamf", "drname"}, {"drnumg", "drnumf"}}), true, false});

	BMessage refused = RecordArchive(2);
	refused.ReplaceInt16("drnumf", 3);
	cases.push_back({"declares more fields than it holds", Flattened(refused), false, true});
	BMessage negative = RecordArchive(0);
	negative.ReplaceInt16("drnumf", -1);
	cases.push_back({"declares a negative count", Flattened(negative), false, true});
	BMessage foreign = RecordArchive(1);
	foreign.ReplaceString("class", "QVDataRow");
	cases.push_back({"another class", Flattened(foreign), false, true});
	return cases;
}

// Reading a record archive in place gives the record the message gives, and
// leaves to the message what it would refuse or what is laid out unusually.
TEST(Gen1Record, ReadInPlaceAsFromTheMessage)
{
	for (const InPlaceCase& c : InPlaceCases()) {
		SCOPED_TRACE(c.what);
		FlatRecordArchive flat{c.bytes.data(), c.bytes.size()};
		QVDataRec* read = nullptr;
		QVDataRec::InstantiateFlattened(&flat, 1, &read);
		std::unique_ptr<QVDataRec> inPlace(read);
		BMessage message;
		ASSERT_EQ(message.Unflatten(c.bytes.data(), c.bytes.size()), B_OK);
		std::unique_ptr<BArchivable> object(QVDataRec::Instantiate(&message));
		auto* expected = dynamic_cast<QVDataRec*>(object.get());
		EXPECT_EQ(inPlace != nullptr, c.readInPlace);
		EXPECT_EQ(expected == nullptr, c.refused);
		if (inPlace != nullptr && expected != nullptr)
			ExpectSameRecord(*inPlace, *expected);
	}

	// Bytes that are no message are never read as a record.
	std::vector<char> bytes = Flattened(RecordArchive(2));
	for (size_t cut : {size_t(0), size_t(10), bytes.size() - 1}) {
		FlatRecordArchive flat{bytes.data(), cut};
		QVDataRec* read = reinterpret_cast<QVDataRec*>(1);
		QVDataRec::InstantiateFlattened(&flat, 1, &read);
		EXPECT_EQ(read, nullptr) << cut << " bytes";
	}
}

// A set of many records, read on several threads, holds the records a message
// each gives, in order, with the refused ones noted as before.
TEST(Gen1Record, ASetReadInPlaceHoldsTheMessagesRecords)
{
	std::vector<InPlaceCase> cases = InPlaceCases();
	BMessage set;
	set.AddString("class", "QVData");
	const int kRecords = 120000;
	for (int i = 0; i < kRecords; i++) {
		const std::vector<char>& bytes = cases[size_t(i) % cases.size()].bytes;
		ASSERT_EQ(set.AddData("qvrecs", B_MESSAGE_TYPE, bytes.data(), ssize_t(bytes.size()), false),
		          B_OK);
	}
	QVData data(&set);

	std::vector<std::unique_ptr<BArchivable>> expected;
	std::vector<const InPlaceCase*> expectedCases;
	int refused = 0;
	std::string firstRefusal;
	BMessage item;
	for (int32 i = 0; set.FindMessage("qvrecs", i, &item) == B_OK; i++) {
		std::unique_ptr<BArchivable> record(QVDataRec::Instantiate(&item));
		std::string why;
		if (record != nullptr) {
			expected.push_back(std::move(record));
			expectedCases.push_back(&cases[size_t(i) % cases.size()]);
		} else if (validate_instantiation(&item, "QVDataRec") &&
		           QVDataRec::CheckArchive(&item, &why) != B_OK && refused++ == 0) {
			firstRefusal = "record " + std::to_string(i) + " " + why;
		}
	}
	EXPECT_EQ(data.RefusedRecords(), refused);
	EXPECT_EQ(data.FirstRefusal(), firstRefusal);
	ASSERT_EQ(data.NumRecords(), long(expected.size()));
	for (long i = 0; i < data.NumRecords(); i++) {
		SCOPED_TRACE("record " + std::to_string(i) + ", " + expectedCases[size_t(i)]->what);
		ExpectSameRecord(*data.DataRecord(i), static_cast<const QVDataRec&>(*expected[size_t(i)]),
		                 strcmp(expectedCases[size_t(i)]->what, "no key") != 0);
		if (HasFailure())
			break;
	}
}

// Records named on many threads at once, some freed on a thread other than
// the one that named them and their names' places taken again, each keep
// their own name: no place is handed to two records.
TEST(Gen1Record, NamesGivenOnManyThreadsAtOnceStayEachRecordsOwn)
{
	constexpr int kThreads = 8;
	constexpr int kRecords = 30000;
	auto name = [](int thread, int round, int i) {
		return std::to_string(thread) + ":" + std::to_string(round) + ":" + std::to_string(i);
	};
	std::vector<std::vector<std::unique_ptr<QVDataRec>>> made(kThreads);
	auto makeRound = [&](int round) {
		std::vector<std::thread> threads;
		for (int t = 0; t < kThreads; t++) {
			threads.emplace_back([&, t] {
				for (int i = 0; i < kRecords; i++) {
					auto record = std::make_unique<QVDataRec>(short(1));
					record->SetRecordName(name(t, round, i).c_str());
					made[size_t(t)].push_back(std::move(record));
				}
			});
		}
		for (std::thread& thread : threads)
			thread.join();
	};
	makeRound(0);
	// Every other record of each thread freed by the next thread.
	std::vector<std::thread> freeing;
	for (int t = 0; t < kThreads; t++) {
		freeing.emplace_back([&, t] {
			auto& records = made[size_t((t + 1) % kThreads)];
			for (size_t i = 0; i < records.size(); i += 2)
				records[i].reset();
		});
	}
	for (std::thread& thread : freeing)
		thread.join();
	makeRound(1);
	makeRound(2);

	for (int t = 0; t < kThreads; t++) {
		const auto& records = made[size_t(t)];
		ASSERT_EQ(records.size(), size_t(3 * kRecords));
		for (size_t i = 0; i < records.size(); i++) {
			if (records[i] == nullptr)
				continue;
			int round = int(i) / kRecords;
			ASSERT_STREQ(records[i]->RecordName(), name(t, round, int(i) % kRecords).c_str())
			    << "thread " << t << ", record " << i;
		}
	}
}

void ExpectSameSet(const QVData& read, const QVData& expected)
{
	EXPECT_EQ(read.Key(), expected.Key());
	EXPECT_STREQ(read.SetName(), expected.SetName());
	ASSERT_EQ(read.NumFields(), expected.NumFields());
	for (short f = 0; f < read.NumFields(); f++)
		EXPECT_STREQ(read.FieldType(f)->FieldName(), expected.FieldType(f)->FieldName());
	EXPECT_EQ(read.XField(), expected.XField());
	EXPECT_EQ(read.YField(), expected.YField());
	EXPECT_EQ(read.ZField(), expected.ZField());
	EXPECT_EQ(read.HasMarkedData(), expected.HasMarkedData());
	EXPECT_EQ(read.RefusedRecords(), expected.RefusedRecords());
	EXPECT_STREQ(read.FirstRefusal(), expected.FirstRefusal());
	ASSERT_EQ(read.NumRecords(), expected.NumRecords());
	for (long i = 0; i < read.NumRecords(); i++) {
		SCOPED_TRACE("record " + std::to_string(i));
		// The archives' keys are small; a new key is a clock reading.
		ExpectSameRecord(*read.DataRecord(i), *expected.DataRecord(i),
		                 expected.DataRecord(i)->Key() < 1000000);
	}
}

// The records' archives written from the records are the last entry of the
// set's flattened archive as the message writes it, before its end mark.
TEST(Gen1Record, RecordArchivesWrittenFromTheRecords)
{
	for (const test::ArchiveCase& c : test::ArchiveCases()) {
		SCOPED_TRACE(c.what);
		std::unique_ptr<QVData> set(c.make());
		BMessage archive;
		ASSERT_EQ(set->Archive(&archive, true), B_OK);
		std::vector<char> expected = Flattened(archive);
		FlatRecordArchives records(*set);
		ASSERT_EQ(records.Size() == 0, set->NumRecords() == 0);
		ASSERT_LT(records.Size(), expected.size());
		std::vector<char> written(records.Size());
		records.Write(written.data());
		EXPECT_TRUE(std::equal(written.begin(), written.end(),
		                       expected.end() - 1 - ssize_t(written.size())));
	}
}

// A set archived in a message is rebuilt from the message's own bytes as from
// the copy FindMessage makes: its entries, the first of a name counting, and
// its records, the odd and refused ones among them; other items are left to
// the message.
TEST(Gen1Record, ASetInAMessageReadInPlace)
{
	RegisterDataModelClasses();
	std::vector<InPlaceCase> cases = InPlaceCases();
	BMessage set('QVds');
	set.AddString("class", "QVData");
	set.AddInt64("qvkey", 99);
	set.AddString("qvname", "Runs");
	set.AddString("qvnamf", "Not the name");
	set.AddBool("qvsubs", true);
	for (const char* name : {"Speed", "Time", "Mass"}) {
		QVDataType type(B_FLOAT_TYPE);
		type.SetFieldName(name);
		BMessage typeArchive('QVTy');
		type.Archive(&typeArchive, true);
		set.AddMessage("qvtypes", &typeArchive);
	}
	for (int16 role : {2, 0, -1})
		set.AddInt16("qvfsel", role);
	BMessage extraType('QVTy');
	QVDataType(B_FLOAT_TYPE).Archive(&extraType, true);
	set.AddMessage("qvtypet", &extraType);
	for (const InPlaceCase& c : cases)
		set.AddData("qvrecs", B_MESSAGE_TYPE, c.bytes.data(), ssize_t(c.bytes.size()), false);
	BMessage type('QVTy');
	QVDataType(B_FLOAT_TYPE).Archive(&type, true);

	BMessage sent('QVda');
	sent.AddMessage("qvdataset", &set);
	sent.AddMessage("qvdataset", &type);
	sent.AddInt32("qvdatasey", 5);
	std::vector<char> bytes =
	    Flattened(sent, {{"qvnamf", "qvname"}, {"qvtypet", "qvtypes"}, {"qvdatasey", "qvdataset"}});
	BMessage message;
	ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);

	std::unique_ptr<BArchivable> read;
	ASSERT_EQ(QVData::InstantiateItem(message, "qvdataset", 0, &read), B_OK);
	BMessage archive;
	ASSERT_EQ(message.FindMessage("qvdataset", 0, &archive), B_OK);
	std::unique_ptr<BArchivable> expected(instantiate_object(&archive));
	auto* readSet = dynamic_cast<QVData*>(read.get());
	ASSERT_NE(readSet, nullptr);
	EXPECT_STREQ(readSet->SetName(), "Runs");
	EXPECT_EQ(readSet->XField(), 2);
	EXPECT_EQ(readSet->NumFields(), 3);
	ExpectSameSet(*readSet, *dynamic_cast<QVData*>(expected.get()));

	ASSERT_EQ(QVData::InstantiateItem(message, "qvdataset", 1, &read), B_OK);
	EXPECT_NE(dynamic_cast<QVDataType*>(read.get()), nullptr);
	EXPECT_EQ(QVData::InstantiateItem(message, "qvdataset", 2, &read),
	          message.FindMessage("qvdataset", 2, &archive));
	EXPECT_EQ(read, nullptr);
	EXPECT_EQ(QVData::InstantiateItem(message, "qvdatasets", 0, &read), B_NAME_NOT_FOUND);
}
