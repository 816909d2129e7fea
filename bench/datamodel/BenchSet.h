// The benchmarks' data sets, the same in both generations: a million records of
// two float fields or of one normally distributed, and a clock that prints what
// it measured.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

namespace bench {

constexpr long kRecords = 1000000;

// The record count from the command line, so that a profiler can run a smaller
// set; kRecords without one.
inline long RecordCount(int argc, char** argv)
{
	long count = argc > 1 ? strtol(argv[1], nullptr, 10) : 0;
	return count > 0 ? count : kRecords;
}

// The record counts the command line names; a million and ten million
// without any.
inline std::vector<long> RecordCounts(int argc, char** argv)
{
	std::vector<long> counts;
	for (int i = 1; i < argc; i++)
		counts.push_back(strtol(argv[i], nullptr, 10));
	if (counts.empty())
		counts = {1000000, 10000000};
	return counts;
}

inline QVData* BuildSet(long records)
{
	QVData* set = new QVData;
	set->SetSetName("Bench");
	for (const char* name : {"X", "Y"}) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(name);
		set->AddField(type);
	}
	for (long i = 0; i < records; i++) {
		QVDataRec* record = new QVDataRec(short(2));
		record->SetFieldValue(0, float(i));
		record->SetFieldValue(1, float(i) * 0.5f);
		set->AddRecord(record);
	}
	set->SetXYZFields(0, 1, -1);
	return set;
}

// One float field of normally distributed values, as a plotter is sent it.
inline QVData* NormalSet(long records)
{
	std::mt19937 random(11);
	std::normal_distribution<float> value(850, 80);
	auto* data = new QVData;
	data->SetSetName("Million");
	auto* type = new QVDataType(B_FLOAT_TYPE);
	type->SetFieldName("Speed");
	data->AddField(type);
	for (long i = 0; i < records; i++) {
		auto* record = new QVDataRec(short(1));
		record->SetFieldValue(0, value(random));
		data->AddRecord(record);
	}
	data->SetXYZFields(0, -1, -1);
	return data;
}

class Stopwatch
{
public:
	Stopwatch() : fStart(std::chrono::steady_clock::now()) {}
	// Milliseconds since the last lap.
	double Lap()
	{
		auto now = std::chrono::steady_clock::now();
		double ms = std::chrono::duration<double, std::milli>(now - fStart).count();
		fStart = now;
		return ms;
	}

private:
	std::chrono::steady_clock::time_point fStart;
};

inline void Figure(const char* what, double value, const char* unit, const char* target)
{
	printf("  %-44s %10.1f %-6s", what, value, unit);
	if (target[0] != '\0')
		printf(" (target %s)", target);
	printf("\n");
}

} // namespace bench
