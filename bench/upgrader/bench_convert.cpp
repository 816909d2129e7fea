// upgrader's conversion of an old data file of one set, the record count given
// on the command line; prints one "step" line (BenchUtil.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/datamodel/BenchSet.h"
#include "datamodel/DataModel.h"
#include "tests/upgrader/OldMessageFile.h"
#include "upgrader/QVDataConversion.h"
#include "upgrader/QVOldData.h"
#include "upgrader/UpgradeFiles.h"

int main(int argc, char** argv)
{
	const long records = bench::RecordCount(argc, argv);
	RegisterDataModelClasses();
	char folder[] = "/tmp/qv-bench-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return 1;
	entry_ref ref(folder, "old.qvdata");
	// An old file is one message, which holds less than 2 GiB: no set of ten
	// million records.
	if (!WriteOldMessageFile(ref.Path(), 1, int(records))) {
		rmdir(folder);
		fprintf(stderr, "an old file holds no set of %ld records\n", records);
		return 0;
	}
	bench::Stopwatch clock;
	std::vector<std::unique_ptr<QVOldData>> sets;
	std::string why;
	status_t read = ReadOldSets(&ref, &sets, &why);
	version2_outcome outcome = WriteVersion2File(&ref, sets, &QVDataConversion::ConvertSet);
	double converting = clock.Lap();
	std::string command = std::string("rm -rf ") + folder;
	bool removed = system(command.c_str()) == 0;
	if (read != B_OK || outcome.status != B_OK) {
		fprintf(stderr, "the conversion failed: %s\n", why.c_str());
		return 1;
	}
	if (sets.size() != 1 || sets[0]->NumRecords() != records) {
		fprintf(stderr, "the conversion read %zu sets, not one of %ld records\n", sets.size(),
		        records);
		return 1;
	}
	bench::Step("convert old file", records, converting);
	return removed ? 0 : 1;
}
