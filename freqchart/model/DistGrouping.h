// The window's recalculation and regrouping of every set, kept apart from the
// window so that a report of the figures (qvstats) computes them the same way.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "freqchart/model/QVDistSets.h"

class KGGraphAxis;

// The range of all values after each set's CalcDistribution: a set without
// values counts as 0 at both ends; with no set the range stays reversed
// (1e10, -1e10).
struct SDataRange
{
	float minimum = 1e10f;
	float maximum = -1e10f;
};

SDataRange RecalculateSets(QVDistSets& sets);

// The range the X axis is scaled to. When every value is the same there is no
// span to scale or to divide into groups: the range is widened by a tenth of
// the value on each side (by 1 around 0), so that the one bar stands in the
// middle of a readable axis instead of the axis keeping whatever it showed.
SDataRange PlotRange(const SDataRange& data);

// The automatic width before rounding: (max - min) / 64 doubled after each
// of at most seven passes, stopping after the pass whose largest trial count
// reaches 10. Values 1..64 try 0.984375, 1.96875 and 3.9375 and give 7.875.
float AutomaticGroupWidth(const QVDistSets& sets, const SDataRange& range);

// The automatic width where it leaves fewer than four groups holding values
// among the sets: halved, to the next round step, until four groups hold
// values or each distinct value has a group of its own (1 … 5 from 1 by 10
// is one group, and so are 5, 2.5 and 2 nearly: by 1 four groups hold them).
// `start` is where the groups begin.
float FewGroupsWidth(const QVDistSets& sets, const SDataRange& data, float start, float width);

// Regroups every set as the window does: the automatic width when `width` is
// 0, the X axis scaled to the plot range, the width rounded up to a round
// number (and an automatic one narrowed by FewGroupsWidth), groups laid from
// the axis minimum. Gives the width used (also to
// the sets' settings) and the histogram's Y top (largest group, rounded up).
struct SGrouping
{
	float width = 0;
	int32 largestGroup = 0;
};

SGrouping RegroupSets(QVDistSets& sets, KGGraphAxis* xAxis, const SDataRange& data, float width);

// The questions a table set waits on, taken from it to be answered away from
// the sets: the set by its data set's key, and its description.
struct STableQuestions
{
	int64 key = 0;
	STableSet set;
	std::vector<STableAsk> asks;
	// The set's server failed: it asks no more until it is recalculated.
	bool failed = false;
};

std::vector<STableQuestions> TakeTableQuestions(QVDistSets& sets);

// Asks the servers, on any thread: it touches no set. Cancel, from any
// thread, stops the query running and those after it.
class TableAnswering
{
public:
	// Each set's questions; false when a set's failed, with `whyNot` naming
	// the server and the table ("clickhouse 127.0.0.1:8123: table hits:
	// Table default.hits doesn't exist."), a line for each set that failed.
	// The sets that failed are marked so in `questions`, the others answered.
	bool Answer(std::vector<STableQuestions>* questions, std::string* whyNot);
	void Cancel();

private:
	bool _Answer(STableQuestions* question, std::string* whyNot);

	std::mutex fLock;
	ClickHouseClient* fClient = nullptr;
	bool fCancelled = false;
};

// The answers to the sets they were asked for (those still shown), then
// each of those sets calculated again; the range of all sets' values as
// RecalculateSets gives it, the other sets as they are.
SDataRange TakeTableAnswers(QVDistSets& sets, std::vector<STableQuestions> questions, time_t at);

// Recalculates and regroups every set as the window does, asking the table
// sets' servers at once until no set waits: for a report and the tests.
// False with `whyNot` when a server fails.
bool SettleSets(QVDistSets& sets, KGGraphAxis* xAxis, float width, SGrouping* grouping,
                std::string* whyNot);
