// Data sets, the same in both generations: building, lookup, selection, marks,
// titles and the message archive. Compiled into the test program of each.
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVDataItem.h"
#include "platform/support/MessageDump.h"
#include "services/AppServices.h"
#include "tests/datamodel/DataModelTestUtil.h"

namespace {

using test::Column;
using test::FieldNames;
using test::Keys;
using test::MakeSet;

// Exercises a data set from its first record to its rebuilt archive, checking results through the
// set's own getters. Tests that need data mostly build a set with MakeSet or record by record,
// hold it in a unique_ptr, act on it by key, position or role, then compare. Much of the state
// checked is the current record, which lookups move and a failed lookup clears. Class registration
// runs once ahead of all tests, since the archive tests rebuild objects from a class name. Alerts
// are cleared before each test, so an alert count belongs to that test alone.
class DataSetTest : public testing::Test
{
protected:
	static void SetUpTestSuite() { RegisterDataModelClasses(); }
	void SetUp() override { ClearDataAlerts(); }
};

TEST_F(DataSetTest, DefaultsAndBuilding)
{
	QVData set;
	EXPECT_STREQ(set.SetName(), "Untitled Set");
	EXPECT_EQ(set.NumRecords(), 0);
	EXPECT_EQ(set.CurrentRec(), nullptr);
	EXPECT_EQ(set.XField(), -1);
	// The set draws a key of its own, but lookup covers only record keys, so the set's key finds
	// nothing here.
	EXPECT_FALSE(set.FindRecord(set.Key()));

	// This record gets one slot before the set has any field, so slots and fields differ from here
	// on: the two AddField calls below bring it to three slots while the set has two fields. That
	// is why slot 2 exists but holds no value, and FieldType(2) is null.
	QVDataRec* record = new QVDataRec(1);
	set.AddRecord(record);
	EXPECT_EQ(set.CurrentRec(), record);
	set.AddField(new QVDataType(B_FLOAT_TYPE));
	set.AddField(new QVDataType(B_FLOAT_TYPE));
	EXPECT_EQ(record->FieldCount(), 3); // its own slot and one per field added
	EXPECT_FALSE(record->ValidField(2));
	EXPECT_EQ(set.FieldType(2), nullptr);
	// Positions past the end and below zero both give null, so callers can test the pointer
	// instead of the range.
	EXPECT_EQ(set.DataRecord(1), nullptr);
	EXPECT_EQ(set.DataRecord(-1), nullptr);
	EXPECT_NE(set.Key(), record->Key());
}

TEST_F(DataSetTest, FindRecordByKeyNameAndPosition)
{
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {{1}, {2}, {3}}));
	// Renaming the third record gives two records the name "R0", at positions 0 and 2, which the
	// lookups by name below rely on.
	set->DataRecord(2)->SetRecordName("R0");
	std::vector<int64> keys = Keys(*set);

	// The argument type picks the lookup: int64 is a key, int32 a position, and a name comes with
	// a short. The casts in this test are needed to reach the intended overload.
	EXPECT_TRUE(set->FindRecord(keys[1]));
	EXPECT_EQ(set->CurrentRec(), set->DataRecord(1));
	EXPECT_FALSE(set->FindRecord(keys[0] - 1));
	EXPECT_EQ(set->CurrentRec(), nullptr);
	// Makes a record current again, so that the null after the next miss shows the miss itself
	// cleared it.
	set->FindRecord(keys[0]);
	EXPECT_FALSE(set->FindRecord(keys[2] + 1));
	EXPECT_EQ(set->CurrentRec(), nullptr);

	// The short counts matches from zero in list order: 0 gives position 0, 1 gives position 2,
	// and 2 fails because only two records share the name. Case matters, so "r0" finds nothing.
	EXPECT_TRUE(set->FindRecord("R0", short(1)));
	EXPECT_EQ(set->CurrentRec(), set->DataRecord(2));
	EXPECT_TRUE(set->FindRecord("R0", short(0)));
	EXPECT_EQ(set->CurrentRec(), set->DataRecord(0));
	EXPECT_FALSE(set->FindRecord("R0", short(2)));
	EXPECT_EQ(set->CurrentRec(), nullptr);
	EXPECT_FALSE(set->FindRecord("r0", short(0)));

	EXPECT_TRUE(set->FindRecord(int32(2)));
	EXPECT_EQ(set->CurrentRec(), set->DataRecord(2));
	EXPECT_FALSE(set->FindRecord(int32(3)));
	EXPECT_FALSE(set->FindRecord(int32(-1)));
	EXPECT_EQ(set->CurrentRec(), nullptr);
}

// Keys inside the range that no record has, and a key two records share: the
// first record added with it is the one found, as a scan in list order finds,
// whether the keys came in ascending order, out of order, or turned out of
// order late.
TEST_F(DataSetTest, FindRecordByKeyMatchesAScan)
{
	// In the first list the order breaks at once, and 300 sits at positions 2 and 3, so position 2
	// must be found. In the last, 150 breaks the order after four ascending keys, and the 300
	// added after it must not displace the one at position 2.
	const std::vector<std::vector<int64>> orders = {
	    {500, 100, 300, 300, 200, 900, 700},
	    {100, 200, 200, 300, 700, 900, 900, 900},
	    {1, 2, 3, 4, 5, 1000},
	    {100, 200, 300, 300, 150, 300},
	};
	for (const std::vector<int64>& keys : orders) {
		std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {}));
		for (int64 key : keys)
			set->AddRecord(test::RecordWithKey(key));
		// Trying each key from 0 to 1001 covers the gaps as well as values below the smallest and
		// above the largest key of each list.
		for (int64 key = 0; key <= 1001; key++) {
			long expected = -1;
			// The condition on expected ends the scan at the first match, which makes the earliest
			// record the reference for shared keys.
			for (long i = 0; i < set->NumRecords() && expected < 0; i++) {
				if (set->DataRecord(i)->Key() == key)
					expected = i;
			}
			bool found = set->FindRecord(key);
			ASSERT_EQ(found, expected >= 0) << key << " among " << keys.size();
			EXPECT_EQ(set->CurrentRec(), found ? set->DataRecord(expected) : nullptr) << key;
		}
	}
}

// Ascending keys spread over the whole range, of both signs: each is found, and
// its neighbours are not.
TEST_F(DataSetTest, FindRecordByKeyOverTheWholeRange)
{
	// The end values stop one short of the int64 limits, because the test computes each key minus
	// one and plus one, and signed overflow would be undefined.
	const int64 keys[] = {
	    INT64_MIN + 1,  -(int64(1) << 50),    -1000,        -3, 7, 8, int64(1) << 20,
	    int64(1) << 40, (int64(1) << 40) + 1, INT64_MAX - 1};
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {}));
	for (int64 key : keys)
		set->AddRecord(test::RecordWithKey(key));
	for (size_t i = 0; i < std::size(keys); i++) {
		ASSERT_TRUE(set->FindRecord(keys[i])) << keys[i];
		EXPECT_EQ(set->CurrentRec(), set->DataRecord(long(i)));
		// Some neighbours are keys themselves. For 7, the key above is 8, which is in the list, so
		// that lookup must succeed; for -3, both -4 and -2 must fail.
		bool belowIsKey = i > 0 && keys[i - 1] == keys[i] - 1;
		bool aboveIsKey = i + 1 < std::size(keys) && keys[i + 1] == keys[i] + 1;
		EXPECT_EQ(set->FindRecord(keys[i] - 1), belowIsKey) << keys[i];
		EXPECT_EQ(set->FindRecord(keys[i] + 1), aboveIsKey) << keys[i];
	}
}

// Runs of the record list take every record once, in list order, over the
// blocks the list grows by.
TEST_F(DataSetTest, RecordRunsCoverTheListInOrder)
{
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {}));
	long count = 0;
	// An empty list has no run: the result is null and the count is set to 0.
	EXPECT_EQ(set->RecordRun(0, &count), nullptr);
	EXPECT_EQ(count, 0);
	for (int i = 0; i < 2345; i++)
		set->AddRecord(new QVDataRec(short(1)));
	long next = 0;
	// Each run starts where the last one ended, and a null run ends the loop once next reaches the
	// number of records.
	while (QVDataRec* const* run = set->RecordRun(next, &count)) {
		// A run of no records would leave next unchanged and the loop would not end, so the test
		// stops here instead.
		ASSERT_GT(count, 0);
		for (long i = 0; i < count; i++)
			ASSERT_EQ(run[i], set->DataRecord(next + i)) << next + i;
		next += count;
	}
	EXPECT_EQ(next, set->NumRecords());
	EXPECT_EQ(set->RecordRun(-1, &count), nullptr);
	// A run may start anywhere in the list, and its first element is the record asked for. From
	// 1500 it holds 500 records and stops at 2000, although the list goes on to 2345, so callers
	// must loop to see the rest.
	EXPECT_EQ(set->RecordRun(1500, &count)[0], set->DataRecord(1500));
	EXPECT_EQ(1500 + count, 2000) << "a run ends with its block";
}

TEST_F(DataSetTest, ValuesOfTheCurrentRecord)
{
	std::unique_ptr<QVData> set(MakeSet("S", {"A", "B", "C"}, {{1, 2, 3}}));
	set->SetXYZFields(2, 0, -1);
	float value;
	ASSERT_TRUE(set->FindRecord(int32(0)));
	EXPECT_TRUE(set->XValue(value));
	EXPECT_EQ(value, 3);
	EXPECT_TRUE(set->YValue(value));
	EXPECT_EQ(value, 1);
	// With no Z field chosen the call fails and still writes 0 to value, so the 1 read for Y does
	// not remain.
	EXPECT_FALSE(set->ZValue(value));
	EXPECT_EQ(value, 0);
	// There is no position 5, so no record is current, and reading X gives false and 0 even though
	// an X field is chosen.
	set->FindRecord(int32(5));
	EXPECT_FALSE(set->XValue(value));
	EXPECT_EQ(value, 0);
}

TEST_F(DataSetTest, SetXYZFields)
{
	// With three fields, indices outside 0 to 2 become -1. Y may not equal X, and Z may not equal
	// Y, but Z may equal X. Roles are settled in order: for 2, 2, 2 the Y is refused, so Z is
	// compared with -1 and keeps 2.
	const struct
	{
		short x, y, z;
		short wantX, wantY, wantZ;
	} cases[] = {
	    {2, 2, 2, 2, -1, 2},    {0, 1, 1, 0, 1, -1}, {5, 0, 1, -1, 0, 1},
	    {-1, -1, 0, -1, -1, 0}, {1, 0, 1, 1, 0, 1},  {0, 3, -7, 0, -1, -1},
	};
	std::unique_ptr<QVData> set(MakeSet("S", {"A", "B", "C"}, {}));
	for (const auto& c : cases) {
		set->SetXYZFields(c.x, c.y, c.z);
		EXPECT_EQ(set->XField(), c.wantX) << c.x << "," << c.y << "," << c.z;
		EXPECT_EQ(set->YField(), c.wantY) << c.x << "," << c.y << "," << c.z;
		EXPECT_EQ(set->ZField(), c.wantZ) << c.x << "," << c.y << "," << c.z;
	}
}

TEST_F(DataSetTest, MakeTitleString)
{
	// The colon appears only when a field follows the set name, and the slash whenever X is
	// chosen, even without Y. The last set name is 30 bytes long, so the limit of 32 leaves room
	// for the colon and one letter.
	const struct
	{
		const char* set;
		const char* x;
		const char* y;
		short xField, yField;
		bool withSetName;
		const char* prefix;
		const char* title;
	} cases[] = {
	    {"Trial", "Dose", "Weight", 0, 1, true, "", "Trial:Dose/Weight"},
	    {"Trial", "Dose", "Weight", 0, -1, true, "", "Trial:Dose/"},
	    {"Trial", "Dose", "Weight", -1, -1, true, "", "Trial"},
	    {"Trial", "Dose", "Weight", -1, 1, true, "", "Trial:Weight"},
	    {"Trial", "Dose", "Weight", 0, 1, false, "Plot ", "Plot Dose/Weight"},
	    {"A very long data set name here", "FieldNameNumber1", "FieldNameNumber2", 0, 1, true, "",
	     "A very long data set name here:F"},
	};
	for (const auto& c : cases) {
		std::unique_ptr<QVData> set(MakeSet(c.set, {c.x, c.y}, {}));
		set->SetXYZFields(c.xField, c.yField, -1);
		// The title is added to what the string already holds, so the prefix stays in front.
		BString title(c.prefix);
		set->MakeTitleString(&title, c.withSetName);
		EXPECT_STREQ(title.String(), c.title);
		EXPECT_LE(title.Length(), 32);
	}
}

// Every name a set holds is cut where it must be, at any byte of a
// character: a long name of "é", "€" or "😀", with 0 to 3 ASCII bytes before,
// always keeps whole characters.
TEST_F(DataSetTest, NamesAreCutOnCharacterBoundaries)
{
	const size_t fieldBytes = QV_DATAMODEL_GENERATION >= 2 ? 15 : 16;
	for (const char* character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
		// The characters take 2, 3 and 4 bytes, and the leading letters shift them against each
		// limit. With the 4-byte character and no lead, a limit of 15 must keep 12 bytes, since a
		// fourth character would need 16.
		for (size_t lead = 0; lead < 4; lead++) {
			std::string name(lead, 'a');
			while (name.size() < 40)
				name += character;
			std::unique_ptr<QVData> set(
			    MakeSet(name.c_str(), {name.c_str(), name.c_str()}, {{1, 2}}));
			set->DataRecord(0)->SetRecordName(name.c_str());
			BString title;
			set->MakeTitleString(&title, true);
			BMessage archive;
			archive.AddString("qvname", name.c_str());
			archive.AddString("qvitemx", name.c_str());
			QVDataItem item(&archive);
			const std::pair<std::string, size_t> cuts[] = {
			    {set->SetName(), 31},
			    {set->FieldType(0)->FieldName(), fieldBytes},
			    {set->DataRecord(0)->RecordName(), 15},
			    {title.String(), 32},
			    {item.ItemName(), 15},
			    {item.XText(), 11},
			};
			for (const auto& [cut, bytes] : cuts) {
				EXPECT_TRUE(IsValidUtf8(cut.data(), cut.size())) << lead << " " << cut;
				EXPECT_LE(cut.size(), bytes) << cut;
				// A lower bound as well, since an empty or far too short name would also be valid
				// UTF-8 within the limit.
				EXPECT_GT(cut.size(), bytes / 2) << cut;
			}
		}
	}
}

TEST_F(DataSetTest, ClearStatusResetsOneStatus)
{
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {{1}, {2}, {3}}));
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", eDataMarked);
	marks.AddInt64("reckeys", set->DataRecord(0)->Key());
	set->MarkData(&marks);
	// The same message is reused with its values replaced rather than added, so it still carries
	// one status and one key.
	marks.ReplaceInt16("mkstat", eDataSuppressed);
	marks.ReplaceInt64("reckeys", set->DataRecord(1)->Key());
	set->MarkData(&marks);
	ASSERT_TRUE(set->HasMarkedData());
	ASSERT_TRUE(set->HasSuppressedData());

	set->ClearStatus(eDataMarked);
	EXPECT_EQ(set->DataRecord(0)->DataStatus(), eDataNormal);
	EXPECT_EQ(set->DataRecord(1)->DataStatus(), eDataSuppressed);
	EXPECT_FALSE(set->HasMarkedData());
	EXPECT_TRUE(set->HasSuppressedData());
	// Clearing a status also moves the current record, here to the last one, so a caller that
	// needs its own record must find it again afterwards.
	EXPECT_EQ(set->CurrentRec(), set->DataRecord(2));
}

TEST_F(DataSetTest, MarkDataAppliesStatusAndColourByKey)
{
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {{1}, {2}, {3}}));
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", eDataMarked);
	marks.AddInt32("mkcolor", int32(ColorToValue(rgb_color{0, 128, 255, 255})));
	marks.AddInt64("reckeys", set->DataRecord(1)->Key());
	// This key is beyond the largest in the set, so it matches no record; such a key must not keep
	// the other one from being applied.
	marks.AddInt64("reckeys", set->DataRecord(2)->Key() + 1000000);
	set->MarkData(&marks);
	EXPECT_EQ(set->DataRecord(1)->DataStatus(), eDataMarked);
	EXPECT_EQ(set->DataRecord(1)->MarkColor(), (rgb_color{0, 128, 255, 255}));
	EXPECT_EQ(set->DataRecord(0)->DataStatus(), eDataNormal);
	EXPECT_EQ(set->DataRecord(0)->MarkColor(), kDefaultMarkColor);
	EXPECT_TRUE(set->HasMarkedData());
	EXPECT_FALSE(set->HasSuppressedData());

	// Back to normal: the flag stays until ClearStatus.
	marks.ReplaceInt16("mkstat", eDataNormal);
	set->MarkData(&marks);
	EXPECT_EQ(set->DataRecord(1)->DataStatus(), eDataNormal);
	EXPECT_TRUE(set->HasMarkedData());

	// A status changed on the record itself does not touch the flags.
	set->DataRecord(0)->SetDataStatus(eDataDeleted);
	EXPECT_FALSE(set->HasDeletedData());
}

TEST_F(DataSetTest, MarkDataWithoutKeysOrColour)
{
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, {{1}}));
	// Starts from a colour other than the default, so that the default found at the end shows the
	// second message replaced it.
	set->DataRecord(0)->SetMarkColor(rgb_color{1, 2, 3, 4});
	BMessage noKeys('Mmrk');
	noKeys.AddInt16("mkstat", eDataDeleted);
	set->MarkData(&noKeys);
	// Without keys no record is marked, and the set's flag for the status stays off too.
	EXPECT_FALSE(set->HasDeletedData());

	BMessage noColour('Mmrk');
	noColour.AddInt16("mkstat", eDataDeleted);
	noColour.AddInt64("reckeys", set->DataRecord(0)->Key());
	set->MarkData(&noColour);
	EXPECT_EQ(set->DataRecord(0)->DataStatus(), eDataDeleted);
	// A message without a colour does not leave the old one alone: the record goes back to the
	// default colour.
	EXPECT_EQ(set->DataRecord(0)->MarkColor(), kDefaultMarkColor);
	EXPECT_TRUE(set->HasDeletedData());
}

// Far more keys than a 16-bit index reaches: every one is applied.
TEST_F(DataSetTest, MarkDataAppliesEveryKey)
{
	std::vector<std::vector<float>> rows(40000, std::vector<float>{1});
	std::unique_ptr<QVData> set(MakeSet("S", {"A"}, rows));
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", eDataSuppressed);
	marks.AddInt32("mkcolor", 0x00FF00FF);
	for (long i = 0; i < set->NumRecords(); i++)
		marks.AddInt64("reckeys", set->DataRecord(i)->Key());
	set->MarkData(&marks);
	// The positions lie on both sides of 32767, the largest signed 16-bit value, where a short
	// index would wrap to a negative number.
	for (long i : {0L, 32766L, 32767L, 32768L, 39999L})
		EXPECT_EQ(set->DataRecord(i)->DataStatus(), eDataSuppressed) << i;
}

TEST_F(DataSetTest, KeysAreDistinctAcrossThreads)
{
	const int kThreads = 8, kPerThread = 100000;
	std::vector<std::vector<int64>> keys(kThreads);
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		// The thread number is captured by value because the loop goes on changing it. Each thread
		// appends only to its own inner list and the outer vector keeps its size, so no lock is
		// needed.
		threads.emplace_back([&keys, t] {
			keys[size_t(t)].reserve(kPerThread);
			for (int i = 0; i < kPerThread; i++) {
				QVDataRec record(short(0));
				keys[size_t(t)].push_back(record.Key());
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	std::unordered_set<int64> distinct;
	for (const std::vector<int64>& list : keys) {
		for (size_t i = 1; i < list.size(); i++)
			ASSERT_LT(list[i - 1], list[i]) << "keys of one thread increase";
		distinct.insert(list.begin(), list.end());
	}
	// Keys within one thread were just shown to increase, so a total below 800000 could only come
	// from two threads drawing the same key.
	EXPECT_EQ(distinct.size(), size_t(kThreads * kPerThread));
}

// #pragma mark - the message archive

TEST_F(DataSetTest, DeepArchiveRoundTripsEverything)
{
	std::unique_ptr<QVData> set(MakeSet("Trial", {"Dose", "Weight", "Age"},
	                                    {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
	set->SetXYZFields(2, 0, 1);
	// Switches off a slot that holds a valid number, 11, to tell the use flag apart from the valid
	// flag after the round trip.
	set->DataRecord(3)->SetUse(1, false);
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", eDataDeleted);
	marks.AddInt64("reckeys", set->DataRecord(1)->Key());
	set->MarkData(&marks);

	BMessage archive('QVda');
	ASSERT_EQ(set->Archive(&archive, true), B_OK);
	type_code type;
	int32 count;
	ASSERT_EQ(archive.GetInfo("qvtypes", &type, &count), B_OK);
	EXPECT_EQ(count, 3);
	ASSERT_EQ(archive.GetInfo("qvfsel", &type, &count), B_OK);
	// One entry for each role, X, Y and Z, independent of the number of fields, which happens to
	// be three as well.
	EXPECT_EQ(count, 3);
	ASSERT_EQ(archive.GetInfo("qvrecs", &type, &count), B_OK);
	EXPECT_EQ(count, 4);
	EXPECT_TRUE(archive.FindBool("qvsubs", 0));
	BMessage first;
	ASSERT_EQ(archive.FindMessage("qvtypes", 0, &first), B_OK);
	EXPECT_EQ(first.what, uint32('QVTy'));
	ASSERT_EQ(archive.FindMessage("qvrecs", 0, &first), B_OK);
	EXPECT_EQ(first.what, uint32('QVDr'));

	// Through the flattened form, as it travels.
	BMallocIO flat;
	ASSERT_EQ(archive.Flatten(&flat), B_OK);
	BMessage travelled;
	ASSERT_EQ(travelled.Unflatten(flat.Buffer(), flat.BufferLength()), B_OK);
	std::unique_ptr<QVData> copy(dynamic_cast<QVData*>(instantiate_object(&travelled)));
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->Key(), set->Key());
	EXPECT_STREQ(copy->SetName(), "Trial");
	EXPECT_EQ(FieldNames(*copy), FieldNames(*set));
	EXPECT_EQ(Keys(*copy), Keys(*set));
	// Column 1 is left out because the slot switched off in record 3 may read differently in the
	// copy; it is checked on its own below.
	for (short f : {0, 2})
		EXPECT_EQ(Column(*copy, f), Column(*set, f)) << f;
	float value;
	// Only the stored number matters here, so the result of the call is not looked at.
	copy->DataRecord(3)->Value(1, value);
	EXPECT_EQ(value, 11);
	EXPECT_EQ(copy->XField(), 2);
	EXPECT_EQ(copy->YField(), 0);
	EXPECT_EQ(copy->ZField(), 1);
	EXPECT_TRUE(copy->HasDeletedData());
	EXPECT_FALSE(copy->HasMarkedData());
	EXPECT_EQ(copy->DataRecord(1)->DataStatus(), eDataDeleted);
	EXPECT_TRUE(copy->DataRecord(3)->ValidField(1));
#if QV_DATAMODEL_GENERATION >= 2
	EXPECT_FALSE(copy->DataRecord(3)->CanUseFld(1)); // the slot carries its use flag
#else
	EXPECT_TRUE(copy->DataRecord(3)->CanUseFld(1)); // the archive has the valid flag only
#endif

	// Marks sent by key find the rebuilt records.
	marks.ReplaceInt16("mkstat", eDataMarked);
	// The key is taken from the original set but applied to the copy, which works because keys
	// survive the archive.
	marks.ReplaceInt64("reckeys", set->DataRecord(2)->Key());
	copy->MarkData(&marks);
	EXPECT_EQ(copy->DataRecord(2)->DataStatus(), eDataMarked);
}

std::vector<char> FlatBytes(const BMessage& message)
{
	std::vector<char> bytes(size_t(message.FlattenedSize()));
	// EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
	// returns void.
	EXPECT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
	return bytes;
}

// What a reader of the archive can tell of a set. Version 1 keeps no use flag
// in its archive, so use flags are left out.
void ExpectReadAsArchived(const QVData& read, const QVData& set)
{
	EXPECT_EQ(read.Key(), set.Key());
	EXPECT_STREQ(read.SetName(), set.SetName());
	EXPECT_EQ(FieldNames(read), FieldNames(set));
	EXPECT_EQ(read.XField(), set.XField());
	EXPECT_EQ(read.YField(), set.YField());
	EXPECT_EQ(read.ZField(), set.ZField());
	EXPECT_EQ(read.RefusedRecords(), 0);
	ASSERT_EQ(read.NumRecords(), set.NumRecords());
	// Stops after the first record that differs, as the largest set would otherwise repeat the
	// failure for 260003 records. A failure earlier in the same test skips the loop too.
	for (long i = 0; i < set.NumRecords() && !testing::Test::HasFailure(); i++) {
		SCOPED_TRACE("record " + std::to_string(i));
		const QVDataRec& a = *read.DataRecord(i);
		const QVDataRec& b = *set.DataRecord(i);
		EXPECT_EQ(a.Key(), b.Key());
		EXPECT_STREQ(a.RecordName(), b.RecordName());
		EXPECT_EQ(a.DataStatus(), b.DataStatus());
		EXPECT_EQ(a.MarkColor(), b.MarkColor());
		ASSERT_EQ(a.FieldCount(), b.FieldCount());
		for (short f = 0; f < b.FieldCount(); f++) {
			float va, vb;
			a.Value(f, va);
			b.Value(f, vb);
			EXPECT_EQ(a.ValidField(f), b.ValidField(f)) << f;
			// The numbers are compared only for valid slots; an invalid slot has to agree in its
			// flag alone.
			if (b.ValidField(f)) {
				EXPECT_EQ(va, vb) << f;
			}
		}
	}
}

// The archive written straight from the records is the message's archive to
// the byte, as the first item of a name and after one, and reads back as the
// set.
TEST_F(DataSetTest, ArchiveAddedToAMessageIsTheMessagesArchive)
{
	for (const test::ArchiveCase& c : test::ArchiveCases()) {
		SCOPED_TRACE(c.what);
		std::unique_ptr<QVData> set(c.make());
		BMessage expected('QVda');
		BMessage added('QVda');
		// Both messages first get the same unrelated field, so the archive is added to a message
		// that already holds data.
		for (BMessage* message : {&expected, &added})
			message->AddInt32("qvdatasex", 7);
		BMessage archive;
		ASSERT_EQ(set->Archive(&archive, true), B_OK);
		for (int copy = 0; copy < 2; copy++) {
			// The reference route builds a complete archive message and adds that, while the next
			// line writes from the set directly. The second pass appends to a name that already
			// exists.
			ASSERT_EQ(expected.AddMessage("qvdataset", &archive), B_OK);
			ASSERT_EQ(set->AddArchiveTo(&added, "qvdataset"), B_OK);
		}
		std::vector<char> bytes = FlatBytes(added);
		ASSERT_EQ(bytes.size(), FlatBytes(expected).size());
		// Comparing inside ASSERT_TRUE reports a mismatch without printing the contents of the two
		// buffers.
		ASSERT_TRUE(bytes == FlatBytes(expected));

		BMessage received;
		ASSERT_EQ(received.Unflatten(bytes.data(), bytes.size()), B_OK);
		std::unique_ptr<BArchivable> read;
		// Index 1 reads the second copy, the one appended to an existing name.
		ASSERT_EQ(QVData::InstantiateItem(received, "qvdataset", 1, &read), B_OK);
		auto* readSet = dynamic_cast<QVData*>(read.get());
		ASSERT_NE(readSet, nullptr);
		ExpectReadAsArchived(*readSet, *set);
	}
	QVData set;
	EXPECT_EQ(set.AddArchiveTo(nullptr, "qvdataset"), B_BAD_VALUE);
}

TEST_F(DataSetTest, SubsetArchiveKeepsSelectedFieldsInRoleOrder)
{
	// Each value is ten times the record number plus the field number, so a wrong value shows
	// which field it came from.
	std::unique_ptr<QVData> set(
	    MakeSet("S", {"F0", "F1", "F2", "F3"}, {{0, 1, 2, 3}, {10, 11, 12, 13}}));
	// The fields are written in the order X, Y, Z and renumbered, leaving out roles without a
	// field. The reader gives roles by position, so with X 1, no Y and Z 3, the former Z comes
	// back as Y, at index 1.
	const struct
	{
		short x, y, z;
		std::vector<std::string> fields;
		std::vector<float> firstRecord;
		short readX, readY, readZ;
	} cases[] = {
	    {2, 0, -1, {"F2", "F0"}, {2, 0}, 0, 1, -1},
	    {1, -1, 3, {"F1", "F3"}, {1, 3}, 0, 1, -1},
	    {3, 2, 1, {"F3", "F2", "F1"}, {3, 2, 1}, 0, 1, 2},
	    {0, -1, -1, {"F0"}, {0}, 0, -1, -1},
	};
	for (const auto& c : cases) {
		set->SetXYZFields(c.x, c.y, c.z);
		BMessage archive('QVda');
		ASSERT_EQ(set->Archive(&archive, false), B_OK);
		EXPECT_FALSE(archive.FindBool("qvsubs", 0));
		EXPECT_FALSE(archive.HasData("qvfsel", B_INT16_TYPE));
		std::unique_ptr<QVData> subset(new QVData(&archive));
		EXPECT_EQ(FieldNames(*subset), c.fields) << c.x << c.y << c.z;
		// A subset drops fields but no records, and the records keep their keys.
		EXPECT_EQ(Keys(*subset), Keys(*set));
		ASSERT_EQ(subset->NumRecords(), 2);
		QVDataRec* record = subset->DataRecord(0);
		ASSERT_EQ(size_t(record->FieldCount()), c.firstRecord.size());
		for (short f = 0; f < record->FieldCount(); f++) {
			float value;
			EXPECT_TRUE(record->Value(f, value));
			EXPECT_EQ(value, c.firstRecord[size_t(f)]);
		}
		EXPECT_EQ(record->MarkColor(), kDefaultMarkColor);
		EXPECT_EQ(subset->XField(), c.readX);
		EXPECT_EQ(subset->YField(), c.readY);
		EXPECT_EQ(subset->ZField(), c.readZ);
	}
}

TEST_F(DataSetTest, SubsetArchiveWithoutXAlertsAndWritesNothing)
{
	QVData set;
	BMessage archive('QVda');
	// A field put in beforehand: a count of one name after the failed call shows that nothing was
	// added and nothing removed.
	archive.AddInt32("before", 1);
	EXPECT_EQ(set.Archive(&archive, false), B_ERROR);
	DataAlertRecord alert = LastDataAlert();
	EXPECT_EQ(alert.title, "archAlert");
	EXPECT_EQ(alert.text, "No Data Fields Were Selected For Untitled Set");
	EXPECT_EQ(alert.count, 1);
	EXPECT_EQ(archive.CountNames(B_ANY_TYPE), 1);
	// A deep archive needs no chosen field, so the same set succeeds and the alert count stays at
	// one.
	EXPECT_EQ(set.Archive(&archive, true), B_OK);
	EXPECT_EQ(LastDataAlert().count, 1);
}

TEST_F(DataSetTest, ReaderFallsBackToDefaults)
{
	BMessage empty;
	EXPECT_EQ(QVData::Instantiate(&empty), nullptr);
	empty.AddString("class", "QVDataRec");
	EXPECT_EQ(QVData::Instantiate(&empty), nullptr);

	BMessage archive;
	archive.AddString("class", "QVData");
	BMessage notAType;
	notAType.AddString("class", "QVDataRec");
	// An entry whose class is not a field type is passed over, which leaves the set without fields
	// but does not make reading fail.
	archive.AddMessage("qvtypes", &notAType);
	archive.AddInt32("qvrecs", 5); // the wrong type: no records
	std::unique_ptr<QVData> set(static_cast<QVData*>(QVData::Instantiate(&archive)));
	ASSERT_NE(set, nullptr);
	EXPECT_STREQ(set->SetName(), "Untitled Set");
	EXPECT_EQ(set->NumFields(), 0);
	EXPECT_EQ(set->NumRecords(), 0);
	// Without a stored selection the reader makes X field 0, even when there are no fields,
	// whereas a newly built set starts at -1.
	EXPECT_EQ(set->XField(), 0);
	EXPECT_EQ(set->YField(), -1);

	archive.AddString("qvname", std::string(40, 'n').c_str());
	archive.AddBool("qvsubs", true);
	// Only one index is stored, so it becomes X and the missing Y reads as -1. SetXYZFields would
	// refuse 4 here, but the reader does no range check, so XField can name a field the set does
	// not have.
	archive.AddInt16("qvfsel", 4);
	std::unique_ptr<QVData> named(new QVData(&archive));
	EXPECT_EQ(std::string(named->SetName()), std::string(31, 'n'));
	EXPECT_EQ(named->XField(), 4); // stored indices are taken as they are
	EXPECT_EQ(named->YField(), -1);
}

} // namespace
