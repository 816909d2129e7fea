// The file system failing one write, fsync or rename at a time, through the
// interposer of FaultInjection.c linked into the test (qv_fault_injection_linked).
#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/ScopedVariable.h"

extern "C" {
long qv_fault_count(void);
void qv_fault_reset(void);
const char* qv_fault_failed(void);
}

// While it lives, the write, fsync and rename calls on paths holding
// `pathText` are counted, and the `failing`th (from 1; 0 for none) fails with
// `error` (ENOSPC or EIO), and so does the `alsoFailing`th when given.
class WriteFaults
{
public:
	explicit WriteFaults(const std::string& pathText, long failing = 0, int error = ENOSPC,
	                     long alsoFailing = 0)
	    : fPath("QV_FAULT_PATH", pathText),
	      fAt("QV_FAULT_AT", std::to_string(failing) + "," + std::to_string(alsoFailing)),
	      fError("QV_FAULT_ERROR", error == EIO ? "EIO" : "ENOSPC")
	{
		qv_fault_reset();
	}
	WriteFaults(const WriteFaults&) = delete;
	WriteFaults& operator=(const WriteFaults&) = delete;

	long Calls() const { return qv_fault_count(); }
	// "fsync of PATH": the call that failed (", then " the next), empty while
	// none has.
	std::string Failed() const { return qv_fault_failed(); }

private:
	ScopedVariable fPath;
	ScopedVariable fAt;
	ScopedVariable fError;
};

// Runs `action` as it is; the count of its calls on paths holding `pathText`.
inline long CountWriteCalls(const std::string& pathText, const std::function<void()>& action)
{
	WriteFaults counting(pathText);
	action();
	return counting.Calls();
}

// Runs `action` once as it is, to count its calls on paths holding
// `pathText`, then once for each of them failing with ENOSPC and once with
// EIO, calling `check` after each of those with what failed (the test's trace
// names it too). `prepare` runs before every run. The count of calls.
inline long WalkWriteFaults(const std::string& pathText, const std::function<void()>& prepare,
                            const std::function<void()>& action,
                            const std::function<void(const std::string& failed)>& check)
{
	prepare();
	long calls = CountWriteCalls(pathText, action);
	for (long call = 1; call <= calls; call++) {
		for (int error : {ENOSPC, EIO}) {
			prepare();
			std::string failed;
			{
				WriteFaults faults(pathText, call, error);
				action();
				failed = faults.Failed();
			}
			SCOPED_TRACE("call " + std::to_string(call) + " of " + std::to_string(calls) + ", " +
			             failed + " failing with " + (error == EIO ? "EIO" : "ENOSPC"));
			EXPECT_FALSE(failed.empty()) << "the run made fewer calls than the first";
			check(failed);
		}
	}
	return calls;
}
