// The message container on a message shaped like a large data set: one field of
// 1,000,000 sub-messages of seven fields each.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "bench/BenchUtil.h"
#include "platform/support/BMessage.h"

// Builds one message of a million nested records, flattens it once, and times flattening and the
// way back, unflattening plus a read of each field. Message and flat bytes are made on first use
// and shared by the benchmarks. After the timed runs, main measures the memory peak of the way
// back, which must come last because it deletes the shared message.
static const int kRecords = 1000000;

static void MakeRecord(BMessage* record, int i)
{
	// The caller reuses one record, so without this the fields of earlier records would pile up in
	// it.
	record->MakeEmpty();
	record->what = 'QVrc';
	record->AddInt64("reckey", 1700000000000000LL + i);
	char name[32];
	snprintf(name, sizeof(name), "record %d", i);
	record->AddString("recname", name);
	record->AddInt16("recstat", int16(i % 4));
	record->AddInt16("nfields", 2);
	// Record 3, for example, gets status 3, color 0xff000003, x 1.5 and y 0.75.
	record->AddInt32("reccolor", int32(0xff000000u | uint32(i)));
	double x = i * 0.5, y = i * 0.25;
	record->AddData("xvalue", B_ANY_TYPE, &x, sizeof(x));
	record->AddData("yvalue", B_ANY_TYPE, &y, sizeof(y));
}

static const BMessage& LargeMessage()
{
	// Built on the first call, which the benchmarks make before their loops so that building is
	// not timed.
	static BMessage* message = [] {
		auto* built = new BMessage('QVds');
		BMessage record;
		for (int i = 0; i < kRecords; i++) {
			MakeRecord(&record, i);
			built->AddMessage("qvrecs", &record);
		}
		return built;
	}();
	return *message;
}

static const BMallocIO& LargeFlat()
{
	static BMallocIO* flat = [] {
		auto* io = new BMallocIO;
		LargeMessage().Flatten(io);
		return io;
	}();
	return *flat;
}

// Every field of every record, as a reader of the data set would find them.
static int64 FindEverything(const BMessage& message)
{
	BMessage record;
	int64 sum = 0;
	// Ends at the first index that holds no record; the names and types below must match those
	// MakeRecord adds.
	for (int32 i = 0; message.FindMessage("qvrecs", i, &record) == B_OK; i++) {
		int64 key;
		const char* name;
		int16 status, fields;
		int32 color;
		const void* x;
		const void* y;
		ssize_t size;
		record.FindInt64("reckey", &key);
		record.FindString("recname", &name);
		record.FindInt16("recstat", &status);
		record.FindInt16("nfields", &fields);
		record.FindInt32("reccolor", &color);
		record.FindData("xvalue", B_ANY_TYPE, &x, &size);
		record.FindData("yvalue", B_ANY_TYPE, &y, &size);
		// Touching a byte of each value makes the sum depend on all seven finds.
		sum += key + status + fields + color + name[0] + static_cast<const char*>(x)[0] +
		       static_cast<const char*>(y)[0];
	}
	return sum;
}

static void BM_Flatten(benchmark::State& state)
{
	const BMessage& message = LargeMessage();
	size_t bytes = 0;
	for (auto _ : state) {
		BMallocIO io;
		message.Flatten(&io);
		bytes = io.BufferLength();
		benchmark::DoNotOptimize(io.Buffer());
	}
	state.SetBytesProcessed(int64(state.iterations() * bytes));
}
BENCHMARK(BM_Flatten)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_UnflattenAndFindAll(benchmark::State& state)
{
	const BMallocIO& flat = LargeFlat();
	for (auto _ : state) {
		BMessage message;
		message.Unflatten(flat.Buffer(), flat.BufferLength());
		benchmark::DoNotOptimize(FindEverything(message));
	}
	state.SetBytesProcessed(int64(state.iterations() * flat.BufferLength()));
}
BENCHMARK(BM_UnflattenAndFindAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak resident memory of Unflatten plus the finds, the flattened input included.
static void ReportPeak()
{
	// Must precede the delete, since a first call here flattens the shared message.
	const BMallocIO& flat = LargeFlat();
	// The static pointer is not cleared, so nothing may call LargeMessage after this.
	delete &LargeMessage();
	malloc_trim(0);
	// Taking the input off the baseline leaves it counted in the peak: with 300 MiB resident and
	// 200 flat, the baseline is 100, and a peak of 600 reports 500, or 2.50 x.
	size_t before = bench::ResidentBytes() - flat.BufferLength();
	bench::ResetPeak();
	{
		BMessage message;
		message.Unflatten(flat.Buffer(), flat.BufferLength());
		benchmark::DoNotOptimize(FindEverything(message));
	}
	size_t peak = bench::PeakBytes() - before;
	printf("flattened size: %.1f MiB\n", bench::MiB(flat.BufferLength()));
	printf("peak resident during unflatten + finds (input included): %.1f MiB = %.2f x flattened "
	       "size (target < 2.5)\n",
	       bench::MiB(peak), double(peak) / double(flat.BufferLength()));
}

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	ReportPeak();
	return 0;
}
