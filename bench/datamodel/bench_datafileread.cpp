// A version-2 data file read into a plotter's sets, the step a plotter takes
// for a file opened or sent by reference: the file in large reads, the
// records made on several threads. The best of three reads on every core and
// on two (the process's own affinity, as `taskset -c 0,1` sets it), and how
// much the threads buy. One float field a record.
//
//   bench_datafileread [COUNT…]   (default 1000000 10000000)
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/datamodel/BenchDataFile.h"
#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "platform/storage/BFile.h"
#include "plotwindow/DataFileSets.h"
#include "tests/common/TempFolder.h"

namespace {

// The best of three reads, in seconds; negative when the file did not read.
double BestRead(const std::string& path, long records)
{
	double best = -1;
	for (int run = 0; run < 3; run++) {
		BFile file(path.c_str(), B_READ_ONLY);
		std::vector<std::unique_ptr<QVData>> sets;
		std::string whyNot;
		auto start = std::chrono::steady_clock::now();
		status_t status = ReadDataFileSets(&file, &sets, &whyNot);
		double seconds =
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (status != B_OK || sets.size() != 1 || sets[0]->NumRecords() != records) {
			fprintf(stderr, "%s: %s\n", path.c_str(), whyNot.c_str());
			return -1;
		}
		best = best < 0 ? seconds : std::min(best, seconds);
	}
	return best;
}

} // namespace

int main(int argc, char** argv)
{
	std::vector<long> counts;
	for (int i = 1; i < argc; i++)
		counts.push_back(strtol(argv[i], nullptr, 10));
	if (counts.empty())
		counts = {1000000, 10000000};
	RegisterDataModelClasses();
	TempFolder folder;
	cpu_set_t all;
	sched_getaffinity(0, sizeof(all), &all);
	cpu_set_t two;
	CPU_ZERO(&two);
	CPU_SET(0, &two);
	CPU_SET(1, &two);
	printf("A version-2 data file read into a plotter's set, best of 3\n\n");
	printf("%11s %12s %12s %9s\n", "records", "all cores", "2 cores", "2 / all");
	for (long records : counts) {
		const std::string path = folder / "read.qvd2";
		if (!bench::WriteDataFile(path, records))
			return 1;
		double onAll = BestRead(path, records);
		sched_setaffinity(0, sizeof(two), &two);
		double onTwo = BestRead(path, records);
		sched_setaffinity(0, sizeof(all), &all);
		unlink(path.c_str());
		if (onAll < 0 || onTwo < 0)
			return 1;
		printf("%11ld %10.1fms %10.1fms %9.2f\n", records, onAll * 1000, onTwo * 1000,
		       onTwo / onAll);
		fflush(stdout);
	}
	return 0;
}
