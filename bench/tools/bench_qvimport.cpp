// qvimport on a table of a million rows (an id and two measured columns, as
// an instrument's log has them): reading the table, building the set, its
// archive as the plotters receive it, and the whole program writing a
// freqchart document and a version-2 data file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "datamodel/QVData.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableSets.h"
#include "tools/qvimport/TableText.h"

namespace {

// Times an import stage by stage: parsing the text, building the sets, archiving and flattening
// them, and last the real program run in a child process. The in-process stages start from the
// same generated table, and each prepares what it needs before its timing loop, so a stage's
// figure leaves out the stages before it. The child's time is measured by hand around fork and
// waitpid.
constexpr int kRows = 1'000'000;

// The table of `rows` rows, made once.
const std::string& Table(int rows = kRows)
{
	static std::map<int, std::string> tables;
	std::string& text = tables[rows];
	if (text.empty()) {
		std::mt19937 random(1);
		std::normal_distribution<double> x(10, 2);
		std::uniform_real_distribution<double> y(0, 100);
		std::string table = "id,x,y\n";
		char line[64];
		for (int row = 1; row <= rows; row++) {
			snprintf(line, sizeof(line), "%d,%.4f,%.3f\n", row, x(random), y(random));
			table += line;
		}
		text = std::move(table);
	}
	return text;
}

const std::string& TableFile()
{
	static const std::string path = [] {
		std::string file = "/tmp/qvimport-bench-" + std::to_string(getpid()) + ".csv";
		FILE* out = fopen(file.c_str(), "wb");
		fwrite(Table().data(), 1, Table().size(), out);
		fclose(out);
		return file;
	}();
	return path;
}

STable ReadTable(int rows = kRows)
{
	STable table;
	STableError error;
	if (!ParseTable(Table(rows).data(), Table(rows).size(), kStopAtBadRow, &table, &error))
		fprintf(stderr, "bench: %s\n", error.text.c_str());
	return table;
}

// The table read in pieces on the cores the process may use (taskset limits
// them), and on one thread.
void BM_ParseTable(benchmark::State& state)
{
	int rows = int(state.range(0));
	SetTablePieceBytes(state.range(1) ? 0 : Table(rows).size());
	for (auto _ : state) {
		STable table = ReadTable(rows);
		benchmark::DoNotOptimize(table.columns.data());
	}
	SetTablePieceBytes(0);
	state.counters["MB"] = double(Table(rows).size()) / 1e6;
	state.counters["MB/s"] = benchmark::Counter(
	    double(Table(rows).size()) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseTable)
    ->ArgNames({"rows", "parallel"})
    ->ArgsProduct({{kRows, 10 * kRows}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

SImportPlan Plan(const STable& table)
{
	SImportPlan plan;
	std::vector<std::string> notes;
	std::string whyNot;
	// Picks the same two columns by header name that RunImport gives the program with --x and --y.
	PlanImport(table, SImportChoice{"x", "y", "", "", ""}, "bench.csv", &plan, &notes, &whyNot);
	return plan;
}

void BM_BuildSet(benchmark::State& state)
{
	STable table = ReadTable();
	SImportPlan plan = Plan(table);
	for (auto _ : state) {
		auto sets = BuildDataSets(table, plan);
		benchmark::DoNotOptimize(sets.data());
	}
}
BENCHMARK(BM_BuildSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveAndFlatten(benchmark::State& state)
{
	STable table = ReadTable();
	auto sets = BuildDataSets(table, Plan(table));
	size_t bytes = 0;
	for (auto _ : state) {
		BMessage message;
		std::string whyNot;
		if (ArchiveDataSets(sets, &message, &whyNot) != B_OK)
			state.SkipWithError(whyNot.c_str());
		BMallocIO flat;
		message.Flatten(&flat);
		bytes = flat.BufferLength();
	}
	state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ArchiveAndFlatten)->Unit(benchmark::kMillisecond)->Iterations(3);

// The real program from start to exit, the figure a user waits for.
void RunImport(benchmark::State& state, const char* output)
{
	// The two callers differ only in this suffix, so it alone tells the program which format to
	// write. Every pass writes to the same path, which is removed after the last.
	std::string out = "/tmp/qvimport-bench-" + std::to_string(getpid()) + output;
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		pid_t pid = fork();
		if (pid == 0) {
			// Keeps the program's own output out of the benchmark's table.
			freopen("/dev/null", "w", stdout);
			execl(QVIMPORT_PATH, "qvimport", "--x", "x", "--y", "y", "--out", out.c_str(),
			      TableFile().c_str(), nullptr);
			// Reached only if execl fails. _exit ends the child without running the exit handlers
			// or flushing the buffers it inherited from the benchmark, and the status 127 makes
			// the parent report the failure.
			_exit(127);
		}
		int status = 0;
		waitpid(pid, &status, 0);
		auto stop = std::chrono::steady_clock::now();
		if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
			state.SkipWithError("qvimport failed");
		// Counts only because both registrations ask for UseManualTime. The interval runs from
		// before the fork to the child's end, so process start and exit are in it.
		state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
	}
	unlink(out.c_str());
}

void BM_QvimportToDocument(benchmark::State& state)
{
	RunImport(state, ".qvdist");
}
BENCHMARK(BM_QvimportToDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_QvimportToVersion2File(benchmark::State& state)
{
	RunImport(state, ".qvd2");
}
BENCHMARK(BM_QvimportToVersion2File)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	unlink(TableFile().c_str());
	return 0;
}
