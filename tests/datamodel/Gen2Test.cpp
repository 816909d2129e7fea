// The version-2 field types and records with their fixed blocks, their message
// archives, the stream form and the data file.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/gen2/QVDataFile.h"
#include "services/AppServices.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/TempFolder.h"
#include "tests/datamodel/DataModelTestUtil.h"

namespace {

// The bytes of a flattened message as a string that carries its own length, so that two archives
// can be compared whole, with the NUL bytes inside them included.
std::string Flat(const BMessage& message)
{
	BMallocIO flat;
	message.Flatten(&flat);
	return std::string(static_cast<const char*>(flat.Buffer()), flat.BufferLength());
}

// Little-endian bytes, written the way the file layout is described.
struct Bytes
{
	std::string data;
	// Takes the four characters last to first: a tag such as 'QVDr' is a 32-bit number with Q in
	// its highest byte, so its little-endian form in the file reads r, D, V, Q. The code must have
	// at least four characters.
	Bytes& Tag(const char* code)
	{
		for (int i = 3; i >= 0; i--)
			data.push_back(code[i]);
		return *this;
	}
	// Copies the value's memory as it stands, so the bytes are little-endian on a little-endian
	// host. The type sets how many bytes are added, which is why callers spell out Le<int16> or
	// Le<int64> where a plain literal would be an int of another width.
	template <typename T> Bytes& Le(T value)
	{
		data.append(reinterpret_cast<const char*>(&value), sizeof(T));
		return *this;
	}
	// Fills the rest of the field with NULs up to exactly size bytes. A longer text would be cut
	// to size and end without a NUL.
	Bytes& Text(const char* text, size_t size)
	{
		std::string padded(text);
		padded.resize(size, '\0');
		data += padded;
		return *this;
	}
	Bytes& Zeros(size_t count)
	{
		data.append(count, '\0');
		return *this;
	}
};

class Gen2Test : public testing::Test
{
protected:
	static void SetUpTestSuite() { RegisterDataModelClasses(); }
	// The alert record outlives a single test, so it is emptied first. Tests that look at the last
	// alert or count the alerts then see just their own.
	void SetUp() override { ClearDataAlerts(); }
	std::string In(const char* name) const { return fFolder / name; }

	TempFolder fFolder;
	// Must stay below fFolder: members are initialised in the order of their declaration, and this
	// one asks fFolder for its path.
	std::string fRoot = fFolder.Path();
};

// #pragma mark - field types

TEST_F(Gen2Test, TypeNamesAndTexts)
{
	QVDataType type(B_FLOAT_TYPE);
	EXPECT_EQ(type.Precision(), 4);
	EXPECT_EQ(type.RealFormat(), eFormatGeneral);
	type.SetFieldName("ABCDEFGHIJKLMNO");
	EXPECT_STREQ(type.FieldName(), "ABCDEFGHIJKLMNO");
	// Fifteen characters are kept whole. Sixteen become the first five, an ellipsis and the last
	// five; the ellipsis takes three bytes in UTF-8, so the stored length is 5 + 3 + 5 = 13.
	type.SetFieldName("ABCDEFGHIJKLMNOP");
	EXPECT_STREQ(type.FieldName(), "ABCDE\xE2\x80\xA6LMNOP");
	EXPECT_EQ(strlen(type.FieldName()), 13u);

	QVDataRec record(short(2));
	EXPECT_STREQ(type.DataString(&record, 0), "");
	record.SetFieldValue(0, 2.5f);
	EXPECT_STREQ(type.DataString(&record, 0), "2.5");
	QVDataType wide(B_DOUBLE_TYPE);
	record.SetFieldValue(1, 1e10);
	EXPECT_STREQ(wide.DataString(&record, 1), "> Range");
	record.SetFieldValue(1, 0.125);
	EXPECT_STREQ(wide.DataString(&record, 1), "0.125");
	// Slot 0 still holds a valid 2.5 here, so the text comes from the kind of the type and not
	// from an empty slot.
	for (uint32 kind : {uint32('Denu'), uint32('LONG'), 0u})
		EXPECT_STREQ(QVDataType(kind).DataString(&record, 0), "!Supported") << kind;
}

TEST_F(Gen2Test, TypeArchiveIsTheBlock)
{
	QVDataType type('Denu');
	type.SetFieldName("Group");
	type.SetRealFormat(eFormatFixed, 2);
	BMessage archive;
	ASSERT_EQ(type.Archive(&archive, true), B_OK);
	EXPECT_EQ(test::Layout(archive), (std::vector<std::string>{"class:CSTRx1", "qvtdata:ANYTx1"}));
	// Enum entries are not part of the block: an archive made after adding one has the same bytes
	// as the one made before.
	type.AddEnum("first", 1);
	BMessage again;
	type.Archive(&again, true);
	EXPECT_EQ(Flat(again), Flat(archive));

	const void* bytes;
	ssize_t size;
	ASSERT_EQ(archive.FindData("qvtdata", B_ANY_TYPE, &bytes, &size), B_OK);
	// The block is 16 bytes of name, 4 of kind, 8 reserved, 2 of precision, 2 of padding, 4 of
	// format and 8 reserved. In a stream a 4-byte tag goes before it, which makes the 48 bytes the
	// stream tests count.
	ASSERT_EQ(size, 44);
	STypeData block;
	memcpy(&block, bytes, sizeof(block));
	EXPECT_STREQ(block.name, "Group");
	EXPECT_EQ(block.kind, uint32('Denu'));
	EXPECT_EQ(block.precision, 2);
	EXPECT_EQ(block.realFormat, eFormatFixed);

	// Stored reserved words are not taken over; a short block is not taken.
	block.reserved[0] = 77;
	archive.ReplaceData("qvtdata", B_ANY_TYPE, &block, sizeof(block));
	std::unique_ptr<QVDataType> copy(static_cast<QVDataType*>(QVDataType::Instantiate(&archive)));
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->DataType(), uint32('Denu'));
	EXPECT_EQ(copy->GetData()->reserved[0], 0u);
	BMessage shortBlock;
	shortBlock.AddString("class", "QVDataType");
	// One byte short of the 44 the block needs. The whole block is then passed over and the type
	// keeps its defaults, rather than taking the part that is there.
	shortBlock.AddData("qvtdata", B_ANY_TYPE, &block, 43, true);
	QVDataType fallback(&shortBlock);
	EXPECT_STREQ(fallback.FieldName(), "Unknown");
	EXPECT_EQ(fallback.DataType(), 0u);
	EXPECT_EQ(fallback.Precision(), 4);
}

// #pragma mark - records

TEST_F(Gen2Test, RecordSlots)
{
	QVDataRec empty(short(0));
	EXPECT_FALSE(empty.InitCheck());
	EXPECT_EQ(empty.GetDataField(0), nullptr);
	empty.AddField();
	EXPECT_TRUE(empty.InitCheck());
	EXPECT_EQ(empty.FieldCount(), 1);
	EXPECT_FALSE(empty.ValidField(0));

	QVDataRec record(short(5));
	// Storing a short does not make a slot valid, while storing a float does. The short stored
	// after the float finds the slot already valid and replaces its two lowest bytes: 1.5f is 00
	// 00 C0 3F in memory and becomes 07 00 C0 3F, so the upper two bytes must still match.
	record.SetFieldValue(0, short(7));
	EXPECT_FALSE(record.ValidField(0));
	record.SetFieldValue(0, 1.5f);
	record.SetFieldValue(0, short(7));
	short small;
	EXPECT_TRUE(record.Value(0, small));
	EXPECT_EQ(small, 7);
	const float expected = 1.5f;
	EXPECT_EQ(
	    memcmp(record.GetDataField(0)->value + 2, reinterpret_cast<const char*>(&expected) + 2, 2),
	    0);

	// Reading as a double copies the slot's eight bytes and converts nothing. The float fills the
	// lower four and the upper four are zero, so the check is on the bytes of the result and not
	// on its value.
	record.SetFieldValue(1, 1.5f);
	double wide;
	EXPECT_TRUE(record.Value(1, wide));
	uint8 low[8];
	memcpy(low, &wide, 8);
	EXPECT_EQ(memcmp(low, &expected, 4), 0);
	EXPECT_EQ(low[4] | low[5] | low[6] | low[7], 0);
	long whole;
	record.SetFieldValue(2, -5L);
	EXPECT_TRUE(record.Value(2, whole));
	EXPECT_EQ(whole, -5);
	// Starts at a value other than 0 to show that a failed read writes 0 to its result.
	float none = 3;
	EXPECT_FALSE(record.Value(3, none));
	EXPECT_EQ(none, 0);

	record.SetUse(1, false);
	EXPECT_TRUE(record.ValidField(1));
	EXPECT_FALSE(record.CanUseFld(1));
	EXPECT_TRUE(record.Value(1, none)); // valid is what counts here

	record.SetFieldValue(4, 4.5f);
	// The slot numbers are taken in the order given and -1 is skipped, so slot 4 becomes slot 0
	// and slot 1 becomes slot 1. All 16 bytes of a slot are compared, so the use flag turned off
	// above must come along with the value.
	QVDataRec subset(&record, 4, -1, 1);
	EXPECT_EQ(subset.FieldCount(), 2);
	EXPECT_EQ(subset.Key(), record.Key());
	EXPECT_EQ(memcmp(subset.GetDataField(0), record.GetDataField(4), 16), 0);
	EXPECT_EQ(memcmp(subset.GetDataField(1), record.GetDataField(1), 16), 0);

	record.SetRecordName("ABCDEFGHIJKLMNO");
	EXPECT_STREQ(record.RecordName(), "ABCDEFGHIJKLMNO");
	record.SetRecordName("ABCDEFGHIJKLMNOP");
	EXPECT_STREQ(record.RecordName(), "ABCDE\xE2\x80\xA6KLMNOP");
}

TEST_F(Gen2Test, RecordArchivesFullAndSubset)
{
	QVDataRec record(short(4));
	record.SetRecordName("R");
	for (short i = 0; i < 4; i++)
		record.SetFieldValue(i, float(i) + 0.5f);
	record.SetDataStatus(eDataMarked);
	// Put into the live block to show that archiving writes the reserved word as 0 whatever the
	// record holds there.
	record.GetData()->reserved = 0xDEADBEEF;

	BMessage full;
	ASSERT_EQ(record.Archive(&full, true), B_OK);
	EXPECT_EQ(test::Layout(full),
	          (std::vector<std::string>{"class:CSTRx1", "drdata:ANYTx1", "drdflds:ANYTx4"}));
	const void* bytes;
	ssize_t size;
	ASSERT_EQ(full.FindData("drdata", B_ANY_TYPE, &bytes, &size), B_OK);
	ASSERT_EQ(size, 48);
	SRecordData block;
	memcpy(&block, bytes, 48);
	EXPECT_EQ(block.reserved, 0u);
	EXPECT_EQ(block.fieldCount, 4);
	EXPECT_EQ(block.status, eDataMarked);
	EXPECT_EQ(block.hasFields, 1);

	BMessage subset;
	// Of the numbers given, -1 and 9 lie outside the four slots and are dropped. Slot 3 is left
	// and becomes slot 0 of the record read back. The count in the archived block has to be 1 and
	// not the original 4, or Instantiate would refuse the archive.
	ASSERT_EQ(record.Archive(&subset, 3, -1, 9), B_OK);
	EXPECT_EQ(test::Layout(subset),
	          (std::vector<std::string>{"class:CSTRx1", "drdflds:ANYTx1", "drdata:ANYTx1"}));
	std::unique_ptr<QVDataRec> back(static_cast<QVDataRec*>(QVDataRec::Instantiate(&subset)));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->Key(), record.Key());
	EXPECT_EQ(back->FieldCount(), 1);
	float value;
	EXPECT_TRUE(back->Value(0, value));
	EXPECT_EQ(value, 3.5f);
	EXPECT_EQ(back->DataStatus(), eDataMarked);

	BMessage cut;
	cut.AddString("class", "QVDataRec");
	cut.AddData("drdata", B_ANY_TYPE, &block, 47, true);
	QVDataRec fresh(&cut);
	EXPECT_NE(fresh.Key(), record.Key());
	EXPECT_EQ(fresh.FieldCount(), 0);
	EXPECT_FALSE(fresh.InitCheck());

	// Short slots read as empty ones.
	BMessage holes;
	holes.AddString("class", "QVDataRec");
	block.fieldCount = 2;
	holes.AddData("drdata", B_ANY_TYPE, &block, 48, true);
	holes.AddData("drdflds", B_ANY_TYPE, record.GetDataField(1), 16, false);
	// One byte short of a slot. The item still counts towards the declared two, so the archive is
	// accepted, but the slot it stands for is left empty. The items are added as variable in size
	// because their lengths differ.
	holes.AddData("drdflds", B_ANY_TYPE, record.GetDataField(2), 15, false);
	QVDataRec holed(&holes);
	EXPECT_EQ(holed.FieldCount(), 2);
	EXPECT_TRUE(holed.ValidField(0));
	EXPECT_FALSE(holed.ValidField(1));
	EXPECT_EQ(QVDataRec::CheckArchive(&holes, nullptr), B_OK);

	// A count the slots do not bear out is refused, and costs no more slots
	// than the archive holds.
	for (int16 declared : {int16(3), int16(32767), int16(-1)}) {
		SCOPED_TRACE(declared);
		BMessage lying;
		lying.AddString("class", "QVDataRec");
		block.fieldCount = declared;
		lying.AddData("drdata", B_ANY_TYPE, &block, 48, true);
		lying.AddData("drdflds", B_ANY_TYPE, record.GetDataField(1), 16, true);
		EXPECT_EQ(QVDataRec::Instantiate(&lying), nullptr);
		std::string why;
		EXPECT_EQ(QVDataRec::CheckArchive(&lying, &why), B_BAD_DATA);
		EXPECT_EQ(why, "declares " + std::to_string(declared) + " fields but holds 1");
		// The constructor does not refuse as Instantiate does, but limits the slots to the smaller
		// of the declared count and the items held: 3 or 32767 declared with one item gives 1, and
		// -1 gives 0.
		EXPECT_EQ(QVDataRec(&lying).FieldCount(), declared > 0 ? 1 : 0);
	}
}

TEST_F(Gen2Test, StreamReadersLeaveForeignTagsInPlace)
{
	QVDataType type(B_FLOAT_TYPE);
	type.SetFieldName("X");
	QVDataRec record(short(1));
	record.SetFieldValue(0, 9.0f);
	BMallocIO stream;
	type.Archive(&stream, true);
	record.Archive(&stream);
	stream.Seek(0, SEEK_SET);

	// A reader that meets another chunk's tag returns null and puts the position back to where the
	// chunk starts. A caller can therefore try one reader after the other on the same stream, as
	// the next lines do.
	EXPECT_EQ(QVDataRec::Instantiate(&stream), nullptr);
	EXPECT_EQ(stream.Position(), 0);
	std::unique_ptr<QVDataType> readType(QVDataType::Instantiate(&stream));
	ASSERT_NE(readType, nullptr);
	EXPECT_STREQ(readType->FieldName(), "X");
	EXPECT_EQ(QVDataType::Instantiate(&stream), nullptr);
	EXPECT_EQ(stream.Position(), 48);
	std::unique_ptr<QVDataRec> readRecord(QVDataRec::Instantiate(&stream));
	ASSERT_NE(readRecord, nullptr);
	EXPECT_EQ(readRecord->Key(), record.Key());
	// The type chunk takes 48 bytes, the record's tag and block 4 + 48 = 52, and its single slot
	// 16, so the stream is read to its end at 116. The read after that finds no tag and gives
	// null.
	EXPECT_EQ(stream.Position(), 48 + 52 + 16);
	EXPECT_EQ(QVDataRec::Instantiate(&stream), nullptr);
}

// A record chunk claiming 30,000 slots in a 100-byte stream reads no slots.
TEST_F(Gen2Test, StreamRecordWithLyingFieldCount)
{
	Bytes chunk;
	chunk.Tag("QVDr").Le<int64>(42).Le<uint32>(0xFF).Text("R", 16).Le<uint32>(0);
	chunk.Le<int16>(30000).Zeros(2).Le<int32>(0).Le<uint8>(1).Zeros(7);
	// The tag and block above take 52 bytes, which leaves 48, room for three slots of 16 bytes,
	// where 30,000 slots would need 480,000.
	chunk.Zeros(100 - chunk.data.size());
	BMemoryIO stream(static_cast<const void*>(chunk.data.data()), chunk.data.size());
	EXPECT_EQ(QVDataRec::Instantiate(&stream), nullptr);
	QVDataRec record(&stream);
	EXPECT_FALSE(record.InitCheck());
}

// #pragma mark - data sets in the stream form

TEST_F(Gen2Test, SetStreamSubsetRenumbersRoles)
{
	std::unique_ptr<QVData> set(test::MakeSet("S", {"F0", "F1", "F2", "F3"}, {{0, 1, 2, 3}}));
	set->SetXYZFields(1, -1, 3);
	BMallocIO stream;
	ASSERT_EQ(set->Archive(&stream, false), B_OK);
	// The set's head is 50 bytes: tag 4, key 8, name 32 and three roles of 2 each. Two of the four
	// fields have a role, so two types of 48 bytes follow, then one record of 52 bytes with two
	// slots of 16, in all 230.
	EXPECT_EQ(stream.BufferLength(), size_t(50 + 2 * 48 + 52 + 2 * 16));
	stream.Seek(0, SEEK_SET);
	QVData read(&stream);
	EXPECT_EQ(test::FieldNames(read), (std::vector<std::string>{"F1", "F3"}));
	EXPECT_EQ(read.XField(), 0);
	EXPECT_EQ(read.YField(), -1);
	EXPECT_EQ(read.ZField(), -1);
	EXPECT_EQ(test::Column(read, 1), (std::vector<float>{3}));

	// Without any role chosen a subset has no fields to write. The call fails before the first
	// byte goes out, so the stream stays empty, and an alert tells the user.
	QVData none;
	BMallocIO untouched;
	EXPECT_EQ(none.Archive(&untouched, false), B_ERROR);
	EXPECT_EQ(untouched.BufferLength(), 0u);
	EXPECT_EQ(LastDataAlert().title, "archAlert");
}

TEST_F(Gen2Test, SetChunkWithoutTagIsAnEmptySet)
{
	const char junk[] = "this is not a set chunk at all, not even close to one";
	BMemoryIO stream(static_cast<const void*>(junk), sizeof(junk));
	QVData set(&stream);
	EXPECT_STREQ(set.SetName(), "Untitled Set");
	EXPECT_EQ(set.NumFields(), 0);
	EXPECT_EQ(set.NumRecords(), 0);
}

// #pragma mark - the data file

TEST_F(Gen2Test, ClearedFileIs88Bytes)
{
	std::string path = In("empty.qvd2");
	QVDataFile file(path.c_str());
	// Opening a path that does not exist creates the file, but with no header in it. Until Clear
	// writes one, the check answers as it does for a file of another version.
	EXPECT_EQ(file.InitCheck(), QVDataFile::kWrongVersion); // created empty
	file.Clear();
	Bytes expected;
	// The header is the tag, 4 zero bytes, a 2-byte set count, 6 zero bytes, the 8-byte end
	// position and eight 8-byte set offsets: 24 + 64 = 88. In a cleared file the end position and
	// the offsets are all -1.
	expected.Tag("DFv2").Zeros(4).Le<int16>(0).Zeros(6).Le<int64>(-1);
	for (int i = 0; i < 8; i++)
		expected.Le<int64>(-1);
	EXPECT_EQ(ReadFile(path), expected.data);
	EXPECT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.CountSets(), 0);
}

// One deep set of 2 fields and 3 records, byte for byte.
TEST_F(Gen2Test, OneSetFileByteForByte)
{
	std::unique_ptr<QVData> set(
	    test::MakeSet("Morley", {"Run", "Speed"}, {{1, 850}, {2, 740}, {3, 900}}));
	set->SetXYZFields(1, 0, -1);
	set->DataRecord(1)->SetDataStatus(eDataSuppressed);
	set->DataRecord(2)->SetMarkColor(rgb_color{0, 0, 255, 255});
	std::string path = In("one.qvd2");
	{
		QVDataFile file(path.c_str());
		file.Clear();
		ASSERT_EQ(file.AddData(set.get(), true), B_OK);
	}

	Bytes expected;
	// The first set starts right after the header, at 88. The end position is 88 + 50 for the
	// set's head + 2 * 48 for the types + 3 * (52 + 2 * 16) for the records = 486, which is also
	// the size of the file.
	expected.Tag("DFv2").Zeros(4).Le<int16>(1).Zeros(6).Le<int64>(486).Le<int64>(88);
	for (int i = 1; i < 8; i++)
		expected.Le<int64>(-1);
	expected.Tag("QVda").Le<int64>(set->Key()).Text("Morley", 32);
	expected.Le<int16>(1).Le<int16>(0).Le<int16>(-1);
	for (const char* name : {"Run", "Speed"}) {
		expected.Tag("QVTy").Text(name, 16).Le<uint32>('FLOT').Zeros(8).Le<int16>(4).Zeros(2);
		expected.Le<int32>(eFormatGeneral).Zeros(8);
	}
	const float values[3][2] = {{1, 850}, {2, 740}, {3, 900}};
	for (int r = 0; r < 3; r++) {
		QVDataRec* record = set->DataRecord(r);
		rgb_color color = record->MarkColor();
		expected.Tag("QVDr").Le<int64>(record->Key());
		// The colour goes out as four single bytes, red first, so its order in the file does not
		// depend on how a 32-bit colour value would be stored.
		expected.Le(color.red).Le(color.green).Le(color.blue).Le(color.alpha);
		expected.Text(('R' + std::to_string(r)).c_str(), 16).Le<uint32>(0).Le<int16>(2).Zeros(2);
		expected.Le<int32>(record->DataStatus()).Le<uint8>(1).Zeros(7);
		// Each slot is 16 bytes: the float in the first 4 of its 8 value bytes, the valid and use
		// flags, and 6 bytes of padding.
		for (float value : values[r])
			expected.Le(value).Zeros(4).Le<uint8>(1).Le<uint8>(1).Zeros(6);
	}
	ASSERT_EQ(expected.data.size(), 486u);
	std::string written = ReadFile(path);
	ASSERT_EQ(written.size(), 486u);
	for (size_t i = 0; i < written.size(); i++)
		ASSERT_EQ(uint8(written[i]), uint8(expected.data[i])) << "byte " << i;

	// A new object, so the count, end position and offsets it reports are read from the file and
	// not left over from writing it.
	QVDataFile file(path.c_str());
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.CountSets(), 1);
	EXPECT_EQ(file.EndPosition(), 486);
	EXPECT_EQ(file.GetSet(-1), nullptr);
	// Index 1 is inside the table of eight but its offset is -1, while -1 and 8 are outside the
	// table. All three give null.
	EXPECT_EQ(file.GetSet(1), nullptr);
	EXPECT_EQ(file.GetSet(8), nullptr);
	std::unique_ptr<QVData> read(file.GetSet(0));
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(read->Key(), set->Key());
	EXPECT_EQ(test::Keys(*read), test::Keys(*set));
	EXPECT_EQ(test::Column(*read, 1), test::Column(*set, 1));
	EXPECT_EQ(read->XField(), 1);
	EXPECT_EQ(read->YField(), 0);
	EXPECT_TRUE(read->HasSuppressedData());
	EXPECT_EQ(read->DataRecord(2)->MarkColor(), (rgb_color{0, 0, 255, 255}));
}

TEST_F(Gen2Test, NinthSetIsRefused)
{
	std::string path = In("full.qvd2");
	QVDataFile file(path.c_str());
	file.Clear();
	std::vector<std::unique_ptr<QVData>> sets;
	for (int i = 0; i < 8; i++) {
		sets.emplace_back(test::MakeSet(("Set " + std::to_string(i)).c_str(), {"A"}, {{float(i)}}));
		ASSERT_EQ(file.AddData(sets.back().get(), true), B_OK) << i;
	}
	std::string before = ReadFile(path);
	std::unique_ptr<QVData> ninth(test::MakeSet("Nine", {"A"}, {{9}}));
	// The header has room for eight offsets. The set is refused before anything is written: the
	// bytes after the call must equal those read before it.
	EXPECT_EQ(file.AddData(ninth.get(), true), -1);
	EXPECT_EQ(ReadFile(path), before);

	QVDataFile again(path.c_str());
	ASSERT_EQ(again.InitCheck(), B_OK);
	EXPECT_EQ(again.CountSets(), 8);
	for (short i = 0; i < 8; i++) {
		std::unique_ptr<QVData> read(again.GetSet(i));
		ASSERT_NE(read, nullptr) << i;
		EXPECT_EQ(read->Key(), sets[size_t(i)]->Key());
		EXPECT_EQ(test::Column(*read, 0), (std::vector<float>{float(i)}));
	}
}

TEST_F(Gen2Test, RefusedSubsetLeavesTheFileAsItWas)
{
	std::string path = In("subset.qvd2");
	QVDataFile file(path.c_str());
	file.Clear();
	QVData unselected;
	EXPECT_EQ(file.AddData(&unselected, false), B_ERROR);
	EXPECT_EQ(file.CountSets(), 0);
	// Still just the header: a subset that cannot be written must leave neither a part of a set
	// behind nor a counted entry pointing at it.
	EXPECT_EQ(std::filesystem::file_size(path), 88u);
	EXPECT_EQ(LastDataAlert().title, "archAlert");
}

// A set added to a file that was never cleared still lands after the header.
TEST_F(Gen2Test, AddToAnEmptyFileWritesTheHeaderFirst)
{
	std::string path = In("fresh.qvd2");
	std::unique_ptr<QVData> set(test::MakeSet("S", {"A"}, {{1}}));
	{
		QVDataFile file(path.c_str());
		ASSERT_EQ(file.AddData(set.get(), true), B_OK);
	}
	QVDataFile file(path.c_str());
	ASSERT_EQ(file.InitCheck(), B_OK);
	std::unique_ptr<QVData> read(file.GetSet(0));
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(read->Key(), set->Key());
}

TEST_F(Gen2Test, WrongMagicAndAlerts)
{
	std::string path = In("old.qvd2");
	// The unnamed stream is destroyed at the end of this statement, which flushes and closes the
	// file before it is opened as a data file. At 200 bytes it is longer than a header, so it is
	// the tag that fails and not the length.
	std::ofstream(path, std::ios::binary) << std::string(200, 'x');
	QVDataFile file(path.c_str());
	status_t status = file.InitCheck();
	EXPECT_EQ(status, -2);
	file.ShowFileAlert(status);
	EXPECT_EQ(LastDataAlert().title, "alert");
	EXPECT_EQ(LastDataAlert().text, "File Version Not Compatable");
	file.ShowFileAlert(-3);
	EXPECT_EQ(LastDataAlert().text, "File Can't Be Initialized");
	file.ShowFileAlert(-1);
	// Status -1 raises no alert, so the count stays at the two raised above.
	EXPECT_EQ(LastDataAlert().count, 2);

	// A folder cannot be used as a data file. The error has to differ from -2, or the user would
	// be told of a wrong version when the file could not be opened at all.
	QVDataFile directory(fRoot.c_str());
	EXPECT_NE(directory.InitCheck(), B_OK);
	EXPECT_NE(directory.InitCheck(), -2);
}

// #pragma mark - files that lie

std::string Malformed(const char* name)
{
	return std::string(QV_SOURCE_DIR) + "/tests/data/malformed/" + name;
}

TEST_F(Gen2Test, LyingFiles)
{
	{
		QVDataFile file(Malformed("datafile-set-count-200.qvd2").c_str());
		ASSERT_EQ(file.InitCheck(), B_OK);
		// The count of 200 in the header is limited to the eight offsets the table holds. The loop
		// below goes on to index 9 to cover both unused entries and indices beyond the table.
		EXPECT_EQ(file.CountSets(), 8);
		std::unique_ptr<QVData> first(file.GetSet(0));
		ASSERT_NE(first, nullptr);
		EXPECT_STREQ(first->SetName(), "Lying");
		EXPECT_EQ(test::Column(*first, 0), (std::vector<float>{850}));
		for (short i = 1; i < 10; i++)
			EXPECT_EQ(file.GetSet(i), nullptr) << i;
	}
	{
		QVDataFile file(Malformed("datafile-offset-past-end.qvd2").c_str());
		ASSERT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(file.CountSets(), 1);
		// Opening checks the header and does not follow the offsets, so the file is accepted with
		// its one set and the bad offset shows when that set is asked for.
		EXPECT_EQ(file.GetSet(0), nullptr);
	}
	{
		QVDataFile file(Malformed("datafile-field-count-30000.qvd2").c_str());
		ASSERT_EQ(file.InitCheck(), B_OK);
		std::unique_ptr<QVData> set(file.GetSet(0));
		ASSERT_NE(set, nullptr);
		EXPECT_STREQ(set->SetName(), "Lying");
		// The set's head comes before its records, so the name is still read when a record's field
		// count cannot be met. That record is dropped, not filled with empty slots.
		EXPECT_EQ(set->NumRecords(), 0);
	}
	{
		QVDataFile file(Malformed("datafile-truncated.qvd2").c_str());
		ASSERT_EQ(file.InitCheck(), B_OK);
		std::unique_ptr<QVData> set(file.GetSet(0));
		ASSERT_NE(set, nullptr);
		EXPECT_EQ(set->NumRecords(), 1);
	}
}

// Every prefix of a good file reads without a fault and gives at most what the
// whole file holds.
TEST_F(Gen2Test, TruncatedFiles)
{
	std::unique_ptr<QVData> set(test::MakeSet("S", {"A", "B"}, {{1, 2}, {3, 4}, {5, 6}}));
	std::string path = In("whole.qvd2");
	{
		QVDataFile file(path.c_str());
		file.Clear();
		file.AddData(set.get(), true);
	}
	std::string whole = ReadFile(path);
	for (size_t length = 0; length < whole.size(); length++) {
		std::string cut = In("cut.qvd2");
		// The same path is written anew for each length, and the unnamed stream closes it before
		// the data file opens it.
		std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), long(length));
		QVDataFile file(cut.c_str());
		status_t status = file.InitCheck();
		// Fewer than four bytes cannot hold the tag. From four on the tag alone satisfies the
		// check, even where the rest of the header is cut off.
		if (length < 4) {
			EXPECT_EQ(status, -2) << length;
			continue;
		}
		ASSERT_EQ(status, B_OK) << length;
		std::unique_ptr<QVData> read(file.GetSet(0));
		if (read != nullptr) {
			EXPECT_LE(read->NumRecords(), 3) << length;
			EXPECT_LE(read->NumFields(), 2) << length;
		}
		// Up to 88 bytes there is nothing behind the header and no set is given. From 89 on there
		// is a byte at the set's offset and a set object comes back, possibly without fields or
		// records, as the limits above allow.
		EXPECT_EQ(read != nullptr, length > 88) << length;
	}
}

} // namespace
