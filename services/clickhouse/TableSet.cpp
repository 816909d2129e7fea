// A table set in a message and back, checked as it is read: a set that
// reads is one that can be asked for.
#include "services/clickhouse/TableSet.h"

#include <cmath>

#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/ClickHouseText.h"
#include "services/clickhouse/PasswordFile.h"

namespace {

// An empty text adds no field, and FindText reads an absent field back as an empty text, so the
// two agree without a marker for "not given".
void AddText(BMessage* archive, const char* name, const std::string& text)
{
	if (!text.empty())
		archive->AddString(name, text.c_str());
}

// False when the field is there but is not one string.
bool FindText(const BMessage& archive, const char* name, std::string* text, std::string* whyNot)
{
	// Cleared first, so that an absent field gives true and an empty text. Whether empty is
	// acceptable is left to the callers: ReadRange refuses it for a range's column, ReadTableSet
	// for the URL, the table and X.
	text->clear();
	type_code type = 0;
	int32 count = 0;
	if (archive.GetInfo(name, &type, &count) != B_OK)
		return true;
	const char* found = nullptr;
	// Two strings under one name are refused rather than the first quietly taken.
	if (type != B_STRING_TYPE || count != 1 || archive.FindString(name, &found) != B_OK) {
		*whyNot = std::string("its \"") + name + "\" is not one string";
		return false;
	}
	*text = found;
	return true;
}

// Stops at the first fault, with `range` filled only up to there; ReadTableSet adds a range to the
// set only after this returns true.
bool ReadRange(const BMessage& archive, STableRange* range, std::string* whyNot)
{
	if (!FindText(archive, kRangeField, &range->field, whyNot))
		return false;
	if (range->field.empty()) {
		*whyNot = "a range names no column";
		return false;
	}
	// The finite tests are needed beside the order test: a NaN bound compares false with
	// everything, so low > high alone would let it through. Equal bounds pass, and since both ends
	// count, 2 to 2 keeps the rows holding exactly 2.
	if (archive.FindDouble(kRangeLowField, &range->low) != B_OK ||
	    archive.FindDouble(kRangeHighField, &range->high) != B_OK || !std::isfinite(range->low) ||
	    !std::isfinite(range->high) || range->low > range->high) {
		*whyNot = "the range over " + QuoteIdentifier(range->field) +
		          " has no low and high bounds, low first";
		return false;
	}
	if (!FindText(archive, kRangeYField, &range->yField, whyNot))
		return false;
	// The Y bounds are read only when a Y column is named; otherwise they keep their zeros, and
	// RangeSpan leaves them out.
	if (!range->yField.empty() && (archive.FindDouble(kRangeYLowField, &range->yLow) != B_OK ||
	                               archive.FindDouble(kRangeYHighField, &range->yHigh) != B_OK ||
	                               !std::isfinite(range->yLow) || !std::isfinite(range->yHigh) ||
	                               range->yLow > range->yHigh)) {
		*whyNot = "the range over " + QuoteIdentifier(range->yField) +
		          " has no low and high bounds, low first";
		return false;
	}
	// A status of 0 is refused like a missing one, so each range kept has an effect that
	// TableQueryOf can sort by comparing it with eDataSuppressed.
	if (archive.FindInt16(kMarkStatusField, &range->status) != B_OK || range->status < 1 ||
	    range->status > 3) {
		*whyNot = "the range over " + QuoteIdentifier(range->field) +
		          " gives no mark, suppression or deletion";
		return false;
	}
	if (archive.FindInt32(kMarkColorField, &range->color) != B_OK)
		range->color = 0;
	return true;
}

// Writes straight into `set` while checking, so a failure leaves it half filled; UnarchiveTableSet
// clears it then.
bool ReadTableSet(const BMessage& archive, STableSet* set, std::string* whyNot)
{
	if (archive.what != kMsgTableSet) {
		*whyNot = "the message is not a table set";
		return false;
	}
	const struct
	{
		const char* name;
		std::string* text;
	} texts[] = {
	    {kTableSetUrlField, &set->url},
	    {kTableSetUserField, &set->user},
	    {kTableSetPasswordFileField, &set->passwordFile},
	    {kTableSetTableField, &set->table},
	    {kTableSetNameField, &set->name},
	    {kTableSetXField, &set->x},
	    {kTableSetYField, &set->y},
	    {kTableSetByField, &set->by},
	    {kTableSetByValueField, &set->byValue},
	    {kTableSetKeyField, &set->key},
	    {kTableSetWhereField, &set->where},
	};
	for (const auto& text : texts) {
		if (!FindText(archive, text.name, text.text, whyNot))
			return false;
	}
	// Parsed only to refuse a bad URL early; the result is dropped, and TableSetServer parses the
	// URL again when a query needs it.
	SClickHouseServer server;
	if (set->url.empty()) {
		*whyNot = "the table set names no server";
		return false;
	}
	if (!ParseServerUrl(set->url, &server, whyNot))
		return false;
	if (set->table.empty() || set->x.empty()) {
		*whyNot = "the table set names no table or no X column";
		return false;
	}
	// Equal truths are the faults: no column but a value (true, true), or a column but no value
	// (false, false). The field's presence is tested, not its text, because a group whose value is
	// empty is valid.
	if (set->by.empty() == archive.HasData(kTableSetByValueField, B_STRING_TYPE)) {
		*whyNot = "the table set's group has a value without a column or a column without a value";
		return false;
	}
	// The filter goes into the SQL as it stands, unlike the names, which are quoted, so it has to
	// pass as one expression before the set is accepted.
	if (!set->where.empty() && !CheckFilter(set->where, whyNot))
		return false;
	// Looking for a field of any type makes one of the wrong type an error instead of passing for
	// absent. Without the field, `points` stays 0, though a 0 written out is refused.
	if (archive.HasData(kTableSetPointsField, B_ANY_TYPE) &&
	    (archive.FindInt64(kTableSetPointsField, &set->points) != B_OK || set->points <= 0)) {
		*whyNot = "the table set's points drawn are not a positive number";
		return false;
	}
	if (archive.HasData(kTableSetTimeLimitField, B_ANY_TYPE) &&
	    (archive.FindInt32(kTableSetTimeLimitField, &set->timeLimit) != B_OK ||
	     set->timeLimit < 1 || set->timeLimit > 3600)) {
		*whyNot = "the table set's time limit is not 1 to 3600 seconds";
		return false;
	}
	BMessage item;
	// Ends at the first index without a message. The order read is the order kept, which matters
	// because a later range wins over an earlier one.
	for (int32 i = 0; archive.FindMessage(kTableSetRangeField, i, &item) == B_OK; i++) {
		STableRange range;
		if (!ReadRange(item, &range, whyNot))
			return false;
		set->ranges.push_back(range);
	}
	return true;
}

} // namespace

// Checks nothing itself: a set with faults is archived as it is and refused only when
// UnarchiveTableSet reads it.
void ArchiveTableSet(const STableSet& set, BMessage* archive)
{
	*archive = BMessage(kMsgTableSet);
	AddText(archive, kTableSetUrlField, set.url);
	AddText(archive, kTableSetUserField, set.user);
	AddText(archive, kTableSetPasswordFileField, set.passwordFile);
	AddText(archive, kTableSetTableField, set.table);
	AddText(archive, kTableSetNameField, set.name);
	AddText(archive, kTableSetXField, set.x);
	AddText(archive, kTableSetYField, set.y);
	AddText(archive, kTableSetByField, set.by);
	// An empty group value is a value: it is kept whenever a column is.
	if (!set.by.empty())
		archive->AddString(kTableSetByValueField, set.byValue.c_str());
	AddText(archive, kTableSetKeyField, set.key);
	AddText(archive, kTableSetWhereField, set.where);
	// A 0 must stay out, since ReadTableSet refuses a points field that is not positive.
	if (set.points > 0)
		archive->AddInt64(kTableSetPointsField, set.points);
	// The default is left out, so a message without this field takes the default of the program
	// that reads it.
	if (set.timeLimit != STableSet().timeLimit)
		archive->AddInt32(kTableSetTimeLimitField, set.timeLimit);
	for (const STableRange& range : set.ranges) {
		BMessage item;
		item.AddString(kRangeField, range.field.c_str());
		item.AddDouble(kRangeLowField, range.low);
		item.AddDouble(kRangeHighField, range.high);
		item.AddInt16(kMarkStatusField, range.status);
		item.AddInt32(kMarkColorField, range.color);
		if (!range.yField.empty()) {
			item.AddString(kRangeYField, range.yField.c_str());
			item.AddDouble(kRangeYLowField, range.yLow);
			item.AddDouble(kRangeYHighField, range.yHigh);
		}
		archive->AddMessage(kTableSetRangeField, &item);
	}
}

// The set is reset before reading, because absent optional fields leave their members alone and
// ranges are appended; after a failure it is reset again, so no half-read set gets out.
bool UnarchiveTableSet(const BMessage& archive, STableSet* set, std::string* whyNot)
{
	*set = STableSet();
	if (!ReadTableSet(archive, set, whyNot)) {
		*set = STableSet();
		return false;
	}
	return true;
}

// The brackets keep an OR in the user's filter from escaping the group: `a = 1 OR b = 2` becomes
// `(a = 1 OR b = 2) AND` the group's test, where without them AND would bind to `b = 2` alone.
std::string TableSetFilter(const STableSet& set)
{
	std::string group;
	if (!set.by.empty())
		group = "toString(" + QuoteIdentifier(set.by) + ") = " + QuoteString(set.byValue);
	if (set.where.empty())
		return group;
	if (group.empty())
		return set.where;
	return "(" + set.where + ") AND " + group;
}

bool TableSetServer(const STableSet& set, SClickHouseServer* server, std::string* whyNot)
{
	*server = SClickHouseServer();
	if (!ParseServerUrl(set.url, server, whyNot))
		return false;
	server->user = set.user;
	server->timeLimit = set.timeLimit;
	if (!set.passwordFile.empty() && !ReadPasswordFile(set.passwordFile, &server->password, whyNot))
		return false;
	return true;
}

// Gives a plain name when the URL does not read, so that an error message can still be put
// together; the password file is not touched.
std::string TableSetServerName(const STableSet& set)
{
	SClickHouseServer server;
	std::string whyNot;
	if (!ParseServerUrl(set.url, &server, &whyNot))
		return "clickhouse";
	return ClickHouseClient(server).Name();
}
