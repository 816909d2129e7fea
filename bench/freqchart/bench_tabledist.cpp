// freqchart on a set that lives in a table, against a column-store server of
// the benchmark's own whose table is a view over numbers(), so that no disk
// holds the rows: the first drawing (the box's figures, the automatic group
// width and the histogram's groups, each the server's answers), a regroup at a
// chosen width, and the percentile curve's counts for a plot's pixel columns.
// For the row counts given on the command line (default 10^7 and 10^8), the
// best of a few runs. Run 10^9 under the machine's memory lock: the server
// holds the column's values while it computes exact percentiles.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "freqchart/model/DistGrouping.h"
#include "freqchart/model/DistributionTexts.h"
#include "graph/KGGraphAxis.h"
#include "tests/common/ClickHouseServer.h"
#include "tests/common/TempFolder.h"

namespace {

const int kRuns = 3;

double Seconds(const std::function<bool()>& run, bool* failed)
{
	double best = 1e300;
	for (int i = 0; i < kRuns; i++) {
		auto start = std::chrono::steady_clock::now();
		if (!run())
			*failed = true;
		best = std::min(
		    best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
	return best;
}

void Measure(ClickHouseServer& server, long long rows)
{
	const std::string view = "rows" + std::to_string(rows);
	std::string whyNot;
	// About a million values spread over 0 … 1024, from sixteen slices of
	// numbers() read side by side (one numbers() is read by one thread).
	const long long slice = rows / 16;
	std::string slices;
	for (int i = 0; i < 16; i++)
		slices += std::string(i > 0 ? " UNION ALL " : "") + "SELECT number + " +
		          std::to_string(i * slice) + " AS n FROM numbers(" +
		          std::to_string(i < 15 ? slice : rows - 15 * slice) + ")";
	if (!server.Execute("CREATE VIEW IF NOT EXISTS " + view +
	                        " AS SELECT n, toFloat64(bitAnd(n * 2654435761, 1048575)) / 1024 AS v "
	                        "FROM (" +
	                        slices + ")",
	                    &whyNot)) {
		printf("%lld rows: the view is not made: %s\n", rows, whyNot.c_str());
		return;
	}
	STableSet table;
	table.url = server.Url();
	table.table = view;
	table.name = view;
	table.x = "v";
	table.timeLimit = 600;
	bool failed = false;
	std::string box;
	float width = 0;
	double first = Seconds(
	    [&] {
		    QVDistSets sets;
		    sets.AddTableSet(table);
		    KGGraphAxis axis;
		    SGrouping grouping;
		    bool settled = SettleSets(sets, &axis, 0, &grouping, &whyNot);
		    width = grouping.width;
		    box = DistributionTexts(sets.DisplayData(0)->DistributionData()).left[1];
		    return settled;
	    },
	    &failed);
	// The figures known, a new width is one query.
	QVDistSets sets;
	sets.AddTableSet(table);
	KGGraphAxis axis;
	SGrouping grouping;
	SettleSets(sets, &axis, 0, &grouping, &whyNot);
	int regroups = 0;
	double regroup = Seconds(
	    [&] {
		    // Widths that stay apart once rounded, each asked afresh.
		    const float factors[] = {0.2f, 0.4f, 0.1f, 2.0f, 0.5f};
		    float chosen = width * factors[regroups++ % 5];
		    SDataRange range = TakeTableAnswers(sets, {}, 0);
		    RegroupSets(sets, &axis, range, chosen);
		    std::vector<STableQuestions> questions = TakeTableQuestions(sets);
		    TableAnswering answering;
		    bool answered = answering.Answer(&questions, &whyNot);
		    TakeTableAnswers(sets, std::move(questions), 0);
		    RegroupSets(sets, &axis, range, chosen);
		    return answered;
	    },
	    &failed);
	int curves = 0;
	double curve = Seconds(
	    [&] {
		    // A plot of 400 pixel columns, two points to a column, a little
		    // different each run so that no answer is kept.
		    std::vector<std::pair<float, float>> points;
		    QVDistData* set = sets.DisplayData(0);
		    set->TableCurve(false, 0, 1000, 800 + ++curves, &points);
		    std::vector<STableQuestions> questions = TakeTableQuestions(sets);
		    TableAnswering answering;
		    bool answered = answering.Answer(&questions, &whyNot);
		    TakeTableAnswers(sets, std::move(questions), 0);
		    return answered && set->TableCurve(false, 0, 1000, 800 + curves, &points);
	    },
	    &failed);
	printf("%lld rows: first drawing %.2f s (%s, width %g), regroup %.2f s, percentile curve "
	       "%.2f s%s%s\n",
	       rows, first, box.c_str(), double(width), regroup, curve, failed ? ": failed: " : "",
	       failed ? whyNot.c_str() : "");
	fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
	std::vector<long long> counts;
	for (int i = 1; i < argc; i++)
		counts.push_back(atoll(argv[i]));
	if (counts.empty())
		counts = {10000000, 100000000};
	TempFolder folder;
	ClickHouseServer server(folder.Path());
	std::string whyNot;
	if (!server.Start(&whyNot)) {
		fprintf(stderr, "bench_tabledist: the server did not start: %s\n", whyNot.c_str());
		return 1;
	}
	for (long long rows : counts)
		Measure(server, rows);
	return 0;
}
