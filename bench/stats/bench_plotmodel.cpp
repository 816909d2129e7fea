// The plot models on large data sets: freqchart's recalculation and regrouping
// of one set (values, sort, statistics, groups, fit), the seven trial passes of
// its automatic group width, and fitchart's regression of one set.
#include <random>

#include <benchmark/benchmark.h>

#include "bench/BenchUtil.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "fitchart/model/QVRegrData.h"
#include "freqchart/model/QVDistData.h"
#include "graph/KGGraphAxis.h"
#include "graph/UGraph_Util.h"
#include "platform/support/TypeConstants.h"

namespace {

// Two float fields, y = 3 + 0.5 x + noise, one record in 50 marked and one in
// 200 suppressed.
QVData* MakeData(long count)
{
	std::mt19937 random(9);
	std::normal_distribution<float> xs(1e4f, 25.0f);
	std::normal_distribution<float> noise(0.0f, 4.0f);
	QVData* data = new QVData;
	data->AddField(new QVDataType(B_FLOAT_TYPE));
	data->AddField(new QVDataType(B_FLOAT_TYPE));
	for (long i = 0; i < count; i++) {
		QVDataRec* record = new QVDataRec(2);
		float x = xs(random);
		record->SetFieldValue(0, x);
		record->SetFieldValue(1, 3.0f + 0.5f * x + noise(random));
		if (i % 50 == 0) {
			record->SetDataStatus(eDataMarked);
			record->SetMarkColor({0, 0, 255, 0});
		} else if (i % 200 == 1) {
			record->SetDataStatus(eDataSuppressed);
		}
		data->AddRecord(record);
	}
	data->SetXYZFields(0, 1, -1);
	return data;
}

QVDistData& DistSet(long count)
{
	static QVDistData* set = nullptr;
	if (set == nullptr || set->Data()->NumRecords() != count) {
		delete set;
		set = new QVDistData(MakeData(count));
	}
	return *set;
}

// The window's regrouping with the automatic width: trial passes until the
// fullest trial group holds 10, the axis scaled to the data, round width,
// groups from the axis' minimum.
void Regroup(QVDistData& set)
{
	float width = (set.Max() - set.Min()) / 64;
	long largest = 0;
	for (int trials = 64; largest < 10 && trials > 0; trials /= 2) {
		largest = std::max(largest, set.MaxGroupSize(width));
		width *= 2;
	}
	KGGraphAxis axis;
	UGraph_Util::AutoScale(&axis, set.Min(), set.Max());
	set.CreateGroups(axis.Min(), UGraph_Util::ConvertUp(width));
}

void BM_RecalculateAndGroup(benchmark::State& state)
{
	QVDistData& set = DistSet(long(state.range(0)));
	for (auto _ : state) {
		set.CalcDistribution();
		Regroup(set);
		benchmark::DoNotOptimize(set.MaxGroup());
	}
	state.counters["groups"] = double(set.NumGroups());
	state.counters["values"] = double(set.DataPoints());
	state.counters["fitted"] = double(set.FitFunct()->Regression().PointsIn());
}

void BM_CalcDistribution(benchmark::State& state)
{
	QVDistData& set = DistSet(long(state.range(0)));
	for (auto _ : state) {
		set.CalcDistribution();
		benchmark::DoNotOptimize(set.DataPoints());
	}
}

void BM_CreateGroups(benchmark::State& state)
{
	QVDistData& set = DistSet(long(state.range(0)));
	set.CalcDistribution();
	for (auto _ : state) {
		Regroup(set);
		benchmark::DoNotOptimize(set.MaxGroup());
	}
}

// All seven trial widths, whatever the counts.
void BM_SevenTrialPasses(benchmark::State& state)
{
	QVDistData& set = DistSet(long(state.range(0)));
	set.CalcDistribution();
	for (auto _ : state) {
		float width = (set.Max() - set.Min()) / 64;
		long largest = 0;
		for (int trials = 64; trials > 0; trials /= 2) {
			largest = std::max(largest, set.MaxGroupSize(width));
			width *= 2;
		}
		benchmark::DoNotOptimize(largest);
	}
}

void BM_RegressionRecalculate(benchmark::State& state)
{
	QVRegrData set(MakeData(long(state.range(0))));
	for (auto _ : state) {
		set.Recalculate();
		benchmark::DoNotOptimize(set.RegressionData()->PValue());
	}
	state.counters["pairs"] = double(set.RegressionData()->PointsIn());
}

// The floor the record layout sets: one status and two values read from every
// record, nothing computed.
void BM_ReadEveryRecord(benchmark::State& state)
{
	QVDistData& set = DistSet(long(state.range(0)));
	QVData* data = set.Data();
	for (auto _ : state) {
		double sum = 0;
		for (long i = 0; i < data->NumRecords(); i++) {
			const QVDataRec* record = data->DataRecord(i);
			float x, y;
			record->Value(0, x);
			record->Value(1, y);
			sum += record->DataStatus() <= eDataMarked ? x + y : 0;
		}
		benchmark::DoNotOptimize(sum);
	}
}

} // namespace

BENCHMARK(BM_ReadEveryRecord)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateAndGroup)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcDistribution)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateGroups)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SevenTrialPasses)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegressionRecalculate)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
