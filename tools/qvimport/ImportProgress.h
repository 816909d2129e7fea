// The importer's progress: one line on stderr, rewritten a few times a second
// while a table is read and its sets written, when stderr is a terminal.
// Nothing is shown otherwise, so scripts and tests read stderr as before.
#pragma once

#include <atomic>
#include <string>

#include "platform/support/SupportDefs.h"

// What a step has done so far, counted by the threads that do it.
struct SProgressCounts
{
	std::atomic<uint64> bytes{0};
	std::atomic<uint64> rows{0};
};

// Shows the progress from here on when `shown` and stderr is a terminal; the
// line goes when the object does.
class ImportProgress
{
public:
	explicit ImportProgress(bool shown);
	~ImportProgress();
	ImportProgress(const ImportProgress&) = delete;
	ImportProgress& operator=(const ImportProgress&) = delete;
};

// The step shown: "reading" or "writing" `what`, of `totalBytes` bytes and
// `totalRows` rows (0 when not known). Its counts, or nullptr when nothing is
// shown.
SProgressCounts* BeginProgressStep(const char* verb, const std::string& what, uint64 totalBytes,
                                   uint64 totalRows);

// The step is done: its line goes.
void EndProgressStep();

// Takes the line away before a message is printed; it comes back below it.
void ClearProgressLine();

// "1,234,567"
std::string GroupedDigits(uint64 value);

// "reading big.csv: 4,200,000 rows, 310 MB/s, 0.4 s left"
std::string DescribeProgress(const char* verb, const std::string& what, uint64 bytes, uint64 rows,
                             uint64 totalBytes, uint64 totalRows, double seconds);
