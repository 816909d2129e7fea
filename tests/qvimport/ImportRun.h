// The real qvimport run from a test to its end: its exit status and what it
// printed on each stream.
#pragma once

#include <string>
#include <vector>

#include "tests/common/Programs.h"

struct SRun
{
	int status = -1;
	std::string errors;
	std::string output;
};

inline SRun Import(std::vector<std::string> arguments)
{
	arguments.insert(arguments.begin(), QV_BINARY_DIR "/tools/qvimport/qvimport");
	SRun run;
	run.status = RunProgram(arguments, &run.errors, &run.output);
	return run;
}
