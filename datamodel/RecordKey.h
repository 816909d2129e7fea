// Record keys: unique within a process and increasing, from the wall clock.
#pragma once

#include "SupportDefs.h"

// The wall-clock time in microseconds, or one more than the key issued before
// when the clock has not passed it (many keys within one microsecond, or a
// clock set back): keys never repeat and nobody waits for the clock. Safe from
// any thread.
int64 MakeRecordKey();
// `count` keys at once, the first returned and the others following it one by
// one: what `count` calls of MakeRecordKey in a row would give at the least,
// for many records made at once. The next key issued comes after them.
int64 MakeRecordKeys(int64 count);
