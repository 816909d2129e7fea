// The version-2 data file: a million records of two float fields written with
// QVDataFile and read back.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/BenchUtil.h"
#include "bench/datamodel/BenchSet.h"
#include "datamodel/gen2/QVDataFile.h"

// Writes a set to a temporary file through one QVDataFile and reads it back through a second, the
// two halves timed by one stopwatch.
int main()
{
	printf("version-2 data file, %ld records x 2 float fields\n", bench::kRecords);
	std::unique_ptr<QVData> set(bench::BuildSet(bench::kRecords));
	// The process id keeps runs at the same time off each other's file.
	std::string path =
	    std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()) + ".qvd2");

	bench::Stopwatch clock;
	{
		// Gone at the end of this scope, before the lap, so its destruction counts as writing and
		// comes before the reader is constructed.
		QVDataFile file(path.c_str());
		file.Clear();
		file.AddData(set.get(), true);
	}
	double writing = clock.Lap();
	QVDataFile file(path.c_str());
	file.InitCheck();
	std::unique_ptr<QVData> read(file.GetSet(0));
	double reading = clock.Lap();

	bench::Figure("write", writing, "ms", "");
	bench::Figure("read back", reading, "ms", "");
	bench::Figure("write + read back", writing + reading, "ms", "< 1000 ms");
	printf("  file size %.1f MiB\n", bench::MiB(std::filesystem::file_size(path)));
	if (read == nullptr || read->NumRecords() != bench::kRecords)
		printf("  READ SET IS WRONG\n");
	std::filesystem::remove(path);
	return 0;
}
