// Walking the fields of a message by index, and printing a message of many
// fields: both cost the same per field at 200,000 fields as at 400,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "platform/support/BMessage.h"
#include "platform/support/MessageDump.h"

static const BMallocIO& Flat(int fields)
{
	static std::map<int, BMallocIO*> made;
	BMallocIO*& flat = made[fields];
	if (flat == nullptr) {
		BMessage message('many');
		char name[16];
		for (int i = 0; i < fields; i++) {
			snprintf(name, sizeof(name), "f%06d", i);
			message.AddInt32(name, i);
		}
		flat = new BMallocIO;
		message.Flatten(flat);
	}
	return *flat;
}

static void WalkFields(benchmark::State& state, type_code type)
{
	const BMallocIO& flat = Flat(int(state.range(0)));
	BMessage message;
	message.Unflatten(flat.Buffer(), flat.BufferLength());
	for (auto _ : state) {
		const char* name;
		type_code found;
		int32 count, total = 0;
		for (int32 i = 0; message.GetInfo(type, i, &name, &found, &count) == B_OK; i++)
			total += count;
		benchmark::DoNotOptimize(total);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_GetInfoAnyType(benchmark::State& state)
{
	WalkFields(state, B_ANY_TYPE);
}
BENCHMARK(BM_GetInfoAnyType)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

static void BM_GetInfoOneType(benchmark::State& state)
{
	WalkFields(state, B_INT32_TYPE);
}
BENCHMARK(BM_GetInfoOneType)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

// What `qvmsg dump` does with the bytes of a file, to /dev/null.
static void BM_DumpFields(benchmark::State& state)
{
	const BMallocIO& flat = Flat(int(state.range(0)));
	FILE* sink = fopen("/dev/null", "w");
	for (auto _ : state)
		DumpFlattened(flat.Buffer(), flat.BufferLength(), sink);
	fclose(sink);
	state.SetItemsProcessed(state.iterations() * state.range(0));
	state.counters["MB"] = double(flat.BufferLength()) / 1e6;
}
BENCHMARK(BM_DumpFields)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
