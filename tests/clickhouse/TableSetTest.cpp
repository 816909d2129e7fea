// A table set's description through a flattened message and back, and the
// descriptions that are refused as they are read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/TableSet.h"

namespace {

// Gives each field that the round trip compares a value of its own, so one that is lost or swapped
// shows. The tests below rely on the order of the ranges: 0 is a plain range over weight, 1 one
// over height, and 2 a rectangle with a second side.
STableSet FullSet()
{
	STableSet set;
	set.url = "http://127.0.0.1:8123";
	set.user = "analyst";
	set.passwordFile = "/home/analyst/.chpass";
	set.table = "hits";
	set.name = "hits 3";
	set.x = "weight";
	set.y = "height";
	set.by = "batch";
	set.byValue = "3";
	set.key = "id";
	set.where = "weight > 0 AND city = 'Oslo'";
	set.points = 250000;
	// The values are picked to show a loss: 1e300 does not fit a float, and the colour has four
	// different bytes.
	set.ranges = {{"weight", 1.5, 2.25, 2, 0x11223344},
	              {"height", -1, 1e300, 1, 0},
	              {"weight", 1, 2, 3, 0, "height", -4.5, 6}};
	set.timeLimit = 5;
	return set;
}

// Through the bytes a message becomes, as between programs and in files.
BMessage Reflattened(const BMessage& archive)
{
	// EXPECT and not ASSERT, since a fatal check can only stand in a function returning void.
	// After a failure the message is handed back as it is, and the caller's checks go on.
	std::vector<char> bytes(size_t(archive.FlattenedSize()));
	EXPECT_EQ(archive.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
	BMessage read;
	EXPECT_EQ(read.Unflatten(bytes.data(), bytes.size()), B_OK);
	return read;
}

TEST(TableSetTest, ADescriptionComesBackAsItWent)
{
	// The smallest description accepted: a server, a table and an X column.
	STableSet plain;
	plain.url = "https://db.example:8443";
	plain.table = "t";
	plain.x = "x";
	// A group whose value is the empty text. It has to come back as a group, so the empty value
	// must be written too: a group column without its value field is refused in the next test.
	STableSet emptyGroup = plain;
	emptyGroup.by = "city";
	for (const STableSet& set : {FullSet(), plain, emptyGroup}) {
		BMessage archive;
		ArchiveTableSet(set, &archive);
		STableSet read;
		std::string whyNot;
		ASSERT_TRUE(UnarchiveTableSet(Reflattened(archive), &read, &whyNot)) << whyNot;
		EXPECT_EQ(read.url, set.url);
		EXPECT_EQ(read.user, set.user);
		EXPECT_EQ(read.passwordFile, set.passwordFile);
		EXPECT_EQ(read.table, set.table);
		EXPECT_EQ(read.name, set.name);
		EXPECT_EQ(read.x, set.x);
		EXPECT_EQ(read.y, set.y);
		EXPECT_EQ(read.by, set.by);
		EXPECT_EQ(read.byValue, set.byValue);
		EXPECT_EQ(read.key, set.key);
		EXPECT_EQ(read.where, set.where);
		EXPECT_EQ(read.timeLimit, set.timeLimit);
		EXPECT_EQ(read.points, set.points);
		// Fatal on a mismatch, so the loop below does not index past the end of the ranges read.
		ASSERT_EQ(read.ranges.size(), set.ranges.size());
		for (size_t i = 0; i < set.ranges.size(); i++) {
			EXPECT_EQ(read.ranges[i].field, set.ranges[i].field);
			EXPECT_EQ(read.ranges[i].low, set.ranges[i].low);
			EXPECT_EQ(read.ranges[i].high, set.ranges[i].high);
			EXPECT_EQ(read.ranges[i].status, set.ranges[i].status);
			EXPECT_EQ(read.ranges[i].color, set.ranges[i].color);
			EXPECT_EQ(read.ranges[i].yField, set.ranges[i].yField);
			EXPECT_EQ(read.ranges[i].yLow, set.ranges[i].yLow);
			EXPECT_EQ(read.ranges[i].yHigh, set.ranges[i].yHigh);
		}
	}
}

TEST(TableSetTest, ABadDescriptionIsRefusedWithItsReason)
{
	// Each case starts from a complete, valid description and makes one change, so the refusal can
	// only come from that change. The change is a plain function pointer, so the lambdas passed in
	// cannot capture anything.
	auto changed = [](void (*change)(BMessage*)) {
		BMessage archive;
		ArchiveTableSet(FullSet(), &archive);
		change(&archive);
		return archive;
	};
	const struct
	{
		const char* what;
		BMessage archive;
		const char* reason;
	} cases[] = {
	    {"another message", changed([](BMessage* m) { m->what = 'QVda'; }), "not a table set"},
	    {"no server", changed([](BMessage* m) { m->RemoveName(kTableSetUrlField); }),
	     "names no server"},
	    {"credentials in the URL",
	     changed([](BMessage* m) { m->ReplaceString(kTableSetUrlField, "http://u:pw@h:8123"); }),
	     "holds a user or password"},
	    {"not a URL", changed([](BMessage* m) { m->ReplaceString(kTableSetUrlField, "h:8123"); }),
	     "http://"},
	    {"no table", changed([](BMessage* m) { m->RemoveName(kTableSetTableField); }),
	     "no table or no X column"},
	    {"no X", changed([](BMessage* m) { m->RemoveName(kTableSetXField); }),
	     "no table or no X column"},
	    {"a name that is no string", changed([](BMessage* m) {
		     // A message field holds items of one type, so the string has to go before a number
		     // can be added under its name.
		     m->RemoveName(kTableSetNameField);
		     m->AddInt32(kTableSetNameField, 3);
	     }),
	     "\"tsname\" is not one string"},
	    {"a group value without its column",
	     changed([](BMessage* m) { m->RemoveName(kTableSetByField); }), "group"},
	    {"a group column without its value",
	     changed([](BMessage* m) { m->RemoveName(kTableSetByValueField); }), "group"},
	    {"two statements",
	     changed([](BMessage* m) { m->ReplaceString(kTableSetWhereField, "1; DROP TABLE t"); }),
	     ";"},
	    {"no time", changed([](BMessage* m) { m->ReplaceInt32(kTableSetTimeLimitField, 0); }),
	     "time limit"},
	    {"a range low above high", changed([](BMessage* m) {
		     // FindMessage hands out a copy of the nested message, so the changed copy has to be
		     // put back with ReplaceMessage. Here the low bound 2e300 passes the range's high of
		     // 1e300.
		     BMessage item;
		     m->FindMessage(kTableSetRangeField, 1, &item);
		     item.ReplaceDouble(kRangeLowField, 2e300);
		     m->ReplaceMessage(kTableSetRangeField, 1, &item);
	     }),
	     "`height` has no low and high bounds"},
	    {"a rectangle's other side low above high", changed([](BMessage* m) {
		     BMessage item;
		     m->FindMessage(kTableSetRangeField, 2, &item);
		     // The second side runs from -4.5 to 6, so a high of -5 turns it round while the first
		     // side, 1 to 2, stays valid. The reason must therefore name `height`, not `weight`.
		     item.ReplaceDouble(kRangeYHighField, -5);
		     m->ReplaceMessage(kTableSetRangeField, 2, &item);
	     }),
	     "the range over `height` has no low and high bounds"},
	    {"no points to draw",
	     changed([](BMessage* m) { m->ReplaceInt64(kTableSetPointsField, 0); }),
	     "points drawn are not a positive number"},
	    {"a range without bounds", changed([](BMessage* m) {
		     BMessage item;
		     m->FindMessage(kTableSetRangeField, 0, &item);
		     item.RemoveName(kRangeHighField);
		     m->ReplaceMessage(kTableSetRangeField, 0, &item);
	     }),
	     "no low and high bounds"},
	    {"a range without a column", changed([](BMessage* m) {
		     BMessage item;
		     m->FindMessage(kTableSetRangeField, 0, &item);
		     item.RemoveName(kRangeField);
		     m->ReplaceMessage(kTableSetRangeField, 0, &item);
	     }),
	     "names no column"},
	    {"a range of normal records", changed([](BMessage* m) {
		     BMessage item;
		     m->FindMessage(kTableSetRangeField, 0, &item);
		     // FullSet's ranges have the statuses 1, 2 and 3; 0 is none of these and is refused.
		     item.ReplaceInt16(kMarkStatusField, 0);
		     m->ReplaceMessage(kTableSetRangeField, 0, &item);
	     }),
	     "no mark, suppression or deletion"},
	};
	for (const auto& c : cases) {
		// Starts out filled, so the last check proves that a refusal empties the set and does not
		// leave the earlier description in place.
		STableSet read = FullSet();
		std::string whyNot;
		EXPECT_FALSE(UnarchiveTableSet(Reflattened(c.archive), &read, &whyNot)) << c.what;
		EXPECT_NE(whyNot.find(c.reason), std::string::npos) << c.what << ": " << whyNot;
		EXPECT_TRUE(read.url.empty() && read.ranges.empty()) << c.what;
	}
}

TEST(TableSetTest, TheSetsRowsAreTheUsersFilterAndItsGroup)
{
	// With a group, the user's filter goes into parentheses, because AND binds tighter than OR:
	// without them `a > 1` alone would let in rows of other groups. toString lets a value held as
	// text match a column of another type. An empty `by` means no group, while an empty value with
	// a column still compares with ''. Quotes and backticks inside names and values get a
	// backslash.
	const struct
	{
		const char* where;
		const char* by;
		const char* value;
		const char* filter;
	} cases[] = {
	    {"", "", "", ""},
	    {"a > 1 OR b", "", "", "a > 1 OR b"},
	    {"", "city", "O'Hare", "toString(`city`) = 'O\\'Hare'"},
	    {"a > 1 OR b", "ci`ty", "", "(a > 1 OR b) AND toString(`ci\\`ty`) = ''"},
	};
	for (const auto& c : cases) {
		STableSet set;
		set.where = c.where;
		set.by = c.by;
		set.byValue = c.value;
		EXPECT_EQ(TableSetFilter(set), c.filter);
	}
}

} // namespace
