// Record keys: unique within a process and increasing, from the wall clock;
// or made from a value that names a record, the same in every import.
#pragma once

#include <string_view>

#include "platform/support/SupportDefs.h"

// The wall-clock time in microseconds, or one more than the key issued before
// when the clock has not passed it (many keys within one microsecond, or a
// clock set back): keys never repeat and nobody waits for the clock. Safe from
// any thread.
int64 MakeRecordKey();
// `count` keys at once, the first returned and the others following it one by
// one: what `count` calls of MakeRecordKey in a row would give at the least,
// for many records made at once. The next key issued comes after them.
int64 MakeRecordKeys(int64 count);

// The key of the record that `value` names, for records that should share
// their keys (and so their marks) across imports of one table: the 64-bit
// FNV-1a hash of the value's bytes, with the sign bit set. Clock keys are
// microseconds since 1970, positive until the year 294,000, so the two kinds
// never meet; two different values meet with a chance of about n² / 2^64.
// The value is the text as the importer writes a cell (a number as the
// shortest text that reads back as its float: "12", never "12.0"); every
// program that makes keys from values follows this one rule.
int64 MakeValueKey(std::string_view value);
