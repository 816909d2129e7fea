// The version-1 data set the plot programs receive: a million records of two
// float fields built, archived deep, flattened and rebuilt; its resident size;
// and a mark message of 100,000 keys applied to it.
#include <algorithm>
#include <random>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/datamodel/BenchSet.h"
#include "datamodel/DataModel.h"
#include "services/broadcast/SuiteProtocol.h"

// Takes one set through a chain of stages, each working on what the stage before it left, with a
// single stopwatch read after each. Whatever stands between two laps is charged to the later one,
// so the stage figures are printed only once the last stage is timed. The set first built stays
// alive to the end, since the marks go to it and not to the rebuilt copy.
int main(int argc, char** argv)
{
	RegisterDataModelClasses();
	const long records = bench::RecordCount(argc, argv);
	printf("version-1 data set, %ld records x 2 float fields\n", records);

	size_t before = bench::ResidentBytes();
	bench::Stopwatch clock;
	std::unique_ptr<QVData> set(bench::BuildSet(records));
	double build = clock.Lap();
	// Read before the archive exists, so the growth since `before` is the set's alone: 96,000,000
	// bytes over a million records would be 96 B/rec.
	size_t resident = bench::ResidentBytes() - before;

	BMessage archive(kMsgDataSets);
	set->Archive(&archive, true);
	double archiving = clock.Lap();
	BMallocIO flat;
	archive.Flatten(&flat);
	double flattening = clock.Lap();
	// Empties the message once its flat bytes exist; the time this takes counts as unflattening.
	archive.MakeEmpty();
	BMessage unflattened;
	unflattened.Unflatten(flat.Buffer(), flat.BufferLength());
	double unflattening = clock.Lap();
	std::unique_ptr<QVData> rebuilt(static_cast<QVData*>(instantiate_object(&unflattened)));
	double instantiating = clock.Lap();

	double total = build + archiving + flattening + unflattening + instantiating;
	bench::Figure("build", build, "ms", "");
	bench::Figure("deep archive", archiving, "ms", "");
	bench::Figure("flatten", flattening, "ms", "");
	bench::Figure("unflatten", unflattening, "ms", "");
	bench::Figure("instantiate", instantiating, "ms", "");
	bench::Figure("build + archive + flatten + unflatten + inst.", total, "ms", "< 2000 ms");
	printf("  flattened size %.1f MiB (%.0f bytes a record)\n", bench::MiB(flat.BufferLength()),
	       double(flat.BufferLength()) / double(records));
	bench::Figure("resident size of the built set", double(resident) / double(records), "B/rec",
	              "< 96 B/rec");
	if (rebuilt == nullptr || rebuilt->NumRecords() != records)
		printf("  REBUILT SET IS WRONG\n");

	std::vector<int64> keys;
	for (long i = 0; i < set->NumRecords(); i++)
		keys.push_back(set->DataRecord(i)->Key());
	std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataMarked);
	marks.AddInt32(kMarkColorField, 0x00FF00FF);
	// A set of fewer than 100,000 records has every key sent: 5,000 records give 5,000 keys.
	for (long i = 0; i < std::min(records, 100000L); i++)
		marks.AddInt64(kRecordKeysField, keys[size_t(i)]);
	// Discards the time spent printing and gathering keys, leaving MarkData alone in the next lap.
	clock.Lap();
	set->MarkData(&marks);
	bench::Figure("MarkData of 100,000 keys", clock.Lap(), "ms", "< 50 ms");
	return 0;
}
