// A program's main around what may throw: the standard library reports
// running out of memory or threads by throwing, and the program says so in
// one line instead of aborting.
#pragma once

#include <cstdio>
#include <exception>

// What `run` returns, or 1 after "PROGRAM: stopped: WHY" on stderr.
template <typename Run> int RunGuarded(const char* program, Run&& run)
{
	try {
		return run();
	} catch (const std::exception& error) {
		fprintf(stderr, "%s: stopped: %s\n", program, error.what());
	} catch (...) {
		fprintf(stderr, "%s: stopped by an unexpected error\n", program);
	}
	return 1;
}
