// The statistics on large samples: sorting the entries (against std::sort and
// the task library's parallel comparison sort), the
// descriptive statistics, the distribution fit, and a regression's sums.
#include <algorithm>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <tbb/parallel_sort.h>

#include "platform/support/Parallel.h"
#include "stats/KSDistribution.h"
#include "stats/KSLinearRegr.h"
#include "stats/QVDistFit.h"
#include "stats/SortDistData.h"

namespace {

// Normal values around 1e4 with a few marked entries, in record order.
const std::vector<SDistData>& Unsorted(size_t count)
{
	static std::vector<SDistData> entries;
	if (entries.size() != count) {
		std::mt19937 random(5);
		std::normal_distribution<float> normal(1e4f, 25.0f);
		entries.resize(count);
		for (size_t i = 0; i < count; i++)
			entries[i] = {normal(random),
			              i % 97 == 0 ? rgb_color{255, 0, 0, 1} : rgb_color{216, 216, 216, 0}};
	}
	return entries;
}

class SortedSample : public QVDistSample
{
public:
	explicit SortedSample(const std::vector<SDistData>& entries)
	{
		SetSample(entries.data(), long(entries.size()));
	}
};

void BM_SortRadix(benchmark::State& state)
{
	const std::vector<SDistData>& source = Unsorted(size_t(state.range(0)));
	std::vector<SDistData> entries;
	// The scratch buffer is kept between sorts, as the per-set data keeps it.
	std::vector<SDistData> scratch;
	for (auto _ : state) {
		entries = source;
		SortDistData(entries.data(), entries.size(), &scratch);
		benchmark::DoNotOptimize(entries.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortStd(benchmark::State& state)
{
	const std::vector<SDistData>& source = Unsorted(size_t(state.range(0)));
	std::vector<SDistData> entries;
	for (auto _ : state) {
		entries = source;
		std::sort(entries.begin(), entries.end(),
		          [](const SDistData& a, const SDistData& b) { return a.value < b.value; });
		benchmark::DoNotOptimize(entries.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The task library's comparison sort in the program's arena, beside the radix
// sort the sample keeps: the comparison sort neither keeps equal values in
// their order nor ranks -0 before +0.
void BM_SortParallelCompare(benchmark::State& state)
{
	const std::vector<SDistData>& source = Unsorted(size_t(state.range(0)));
	std::vector<SDistData> entries;
	for (auto _ : state) {
		entries = source;
		TheTaskArena().execute([&] {
			tbb::parallel_sort(
			    entries.begin(), entries.end(),
			    [](const SDistData& a, const SDistData& b) { return a.value < b.value; });
		});
		benchmark::DoNotOptimize(entries.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Statistics(benchmark::State& state)
{
	std::vector<SDistData> entries = Unsorted(size_t(state.range(0)));
	SortDistData(entries.data(), entries.size());
	KSDistribution stats;
	for (auto _ : state) {
		stats.SetData(entries.data(), long(entries.size()));
		benchmark::DoNotOptimize(stats.StdDeviation());
	}
}

void BM_DistFit(benchmark::State& state)
{
	std::vector<SDistData> entries = Unsorted(size_t(state.range(0)));
	SortDistData(entries.data(), entries.size());
	SortedSample sample(entries);
	for (auto _ : state) {
		QVDistFit fit(&sample);
		benchmark::DoNotOptimize(fit.Regression().RegressionSlope());
	}
}

// A million pairs into the sums and one calculation, p series included (about
// half a million terms when r is near 0).
void BM_Regression(benchmark::State& state)
{
	const std::vector<SDistData>& xs = Unsorted(size_t(state.range(0)));
	KSLinearRegr regr;
	for (auto _ : state) {
		regr.ClearData();
		for (size_t i = 0; i < xs.size(); i++)
			regr.AddData(xs[i].value, xs[xs.size() - 1 - i].value);
		regr.CalcRegression();
		benchmark::DoNotOptimize(regr.PValue());
	}
}

} // namespace

BENCHMARK(BM_SortRadix)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortStd)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortParallelCompare)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statistics)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistFit)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regression)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
