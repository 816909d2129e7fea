// The readers of tables that are not text on a million rows (an id and two
// measured columns): an SQLite query's result, stepped a row at a time, and
// an SPSS data file read from memory. Beside the query's time, the memory the
// process grew by while reading it: about the table the reader fills (three
// floats and a line number a row, 20 MB, with the vectors' slack), not a copy
// of the whole result besides.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/qvimport/StatisticsFiles.h"
#include "tools/qvimport/SqlSources.h"
#include "tools/qvimport/TableSource.h"

namespace {

constexpr int kRows = 1'000'000;

double PeakMegabytes()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return double(usage.ru_maxrss) / 1024;
}

const std::string& Database()
{
	static const std::string path = [] {
		std::string file = "/tmp/tablesources-bench-" + std::to_string(getpid()) + ".db";
		sqlite3* database = nullptr;
		sqlite3_open(file.c_str(), &database);
		sqlite3_exec(database, "CREATE TABLE log (id INTEGER, x REAL, y REAL); BEGIN", nullptr,
		             nullptr, nullptr);
		sqlite3_stmt* insert = nullptr;
		sqlite3_prepare_v2(database, "INSERT INTO log VALUES (?, ?, ?)", -1, &insert, nullptr);
		std::mt19937 random(1);
		std::normal_distribution<double> x(10, 2);
		std::uniform_real_distribution<double> y(0, 100);
		for (int row = 1; row <= kRows; row++) {
			sqlite3_bind_int(insert, 1, row);
			sqlite3_bind_double(insert, 2, x(random));
			sqlite3_bind_double(insert, 3, y(random));
			sqlite3_step(insert);
			sqlite3_reset(insert);
		}
		sqlite3_finalize(insert);
		sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
		sqlite3_close(database);
		return file;
	}();
	return path;
}

const std::string& SavBytes()
{
	static const std::string bytes = [] {
		SStatFile file;
		file.variables = {
		    {"id", "", false, {}, {}}, {"x", "", false, {}, {}}, {"y", "", false, {}, {}}};
		std::mt19937 random(1);
		std::normal_distribution<double> x(10, 2);
		std::uniform_real_distribution<double> y(0, 100);
		file.rows.reserve(kRows);
		for (int row = 1; row <= kRows; row++)
			file.rows.push_back({Number(row), Number(x(random)), Number(y(random))});
		return StatisticsFileBytes(kFormatSav, file);
	}();
	return bytes;
}

void BM_SqliteQuery(benchmark::State& state)
{
	STableSource source{kSourceSqlite, Database(), "SELECT id, x, y FROM log", ""};
	double before = PeakMegabytes();
	for (auto _ : state) {
		STable table;
		std::string whyNot;
		if (!ReadSqliteQuery(source, &table, &whyNot))
			state.SkipWithError(whyNot.c_str());
		benchmark::DoNotOptimize(table.columns.data());
	}
	state.counters["rows"] = kRows;
	state.counters["grew_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_SqliteQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SavFile(benchmark::State& state)
{
	const std::string& bytes = SavBytes();
	for (auto _ : state) {
		STable table;
		std::string whyNot;
		if (!ReadStatisticsFile(bytes.data(), bytes.size(), kFormatSav, &table, &whyNot))
			state.SkipWithError(whyNot.c_str());
		benchmark::DoNotOptimize(table.columns.data());
	}
	state.counters["rows"] = kRows;
	state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_SavFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	unlink(Database().c_str());
	return 0;
}
