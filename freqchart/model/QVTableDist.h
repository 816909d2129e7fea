// QVTableDist: what freqchart knows of a set that lives in a column-store
// table, and what it still has to ask the server. The figures, groups and
// curves of such a set are computed from the server's answers by the same
// definitions as for values held in memory: the values are the column's as
// floats (missing, NaN and infinite ones left out), and every group boundary
// is decided in float where a value lies close to it.
//
// A question whose answer is not known yet is noted (Asks) and answered
// later, off the thread that draws: whoever asked then computes again, and
// finds the answer.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"
#include "services/clickhouse/TableFigures.h"
#include "services/clickhouse/TableSet.h"

// The rows counted on the grid origin + k × width (in double): by the cell k
// they lie inside, and, for those within `band` of a cell's end, by their
// value, so that the caller places them by its own float boundaries.
struct SCellCounts
{
	std::vector<std::pair<int64, int64>> cells;
	std::vector<std::pair<float, int64>> edges;
};

enum ETableAsk
{
	kAskFigures,
	kAskCells,
	kAskSmallest,
};

// One question to the server and, once answered, its answer.
struct STableAsk
{
	ETableAsk kind = kAskFigures;
	// kAskCells.
	double origin = 0;
	double width = 0;
	double band = 0;
	// kAskSmallest: the `most` smallest distinct values.
	size_t most = 0;

	STableFigures figures = {};
	SCellCounts counts = {};
	std::vector<float> values = {};

	bool SameQuestion(const STableAsk& other) const;
};

// Runs each question on the set's server, as `client`; false with `whyNot`
// (one line, without the server's name) at the first that fails.
bool AnswerTableAsks(const STableSet& set, ClickHouseClient& client, std::vector<STableAsk>* asks,
                     std::string* whyNot);

class QVTableDist
{
public:
	explicit QVTableDist(const STableSet& set);

	const STableSet& Set() const { return fSet; }
	// For its ranges to change (TakeMarkedRanges, DropRanges); Forget then.
	STableSet& Set() { return fSet; }

	// The figures, once the server gave them; the others are 0 until then.
	bool HasFigures() const { return fHasFigures; }
	const STableFigures& Figures() const { return fFigures; }
	int64 Count() const { return fFigures.count; }
	float Min() const { return fMin; }
	float Max() const { return fMax; }
	// When the figures were computed; 0 before.
	time_t ComputedAt() const { return fComputedAt; }

	// The counts on a grid, nullptr (asked for) while not known.
	const SCellCounts* Cells(double origin, double width, double band);
	// The counts of a grid of `width` from `origin` or of one whose width is
	// it halved up to `halvings` times (the automatic width's trials);
	// `*base` gets that one's width. nullptr (asked for, at `width`) when
	// none is known.
	const SCellCounts* TrialCells(float origin, float width, int halvings, float* base,
	                              double band);
	// nullptr (asked for) while not known.
	const std::vector<float>* Smallest(size_t most);

	// Whether a question waits for the server's answer.
	bool Waiting() const { return !fAsks.empty(); }
	// The questions not yet answered, each once; they are then no longer
	// waiting.
	std::vector<STableAsk> TakeAsks();
	// The answers; figures at `at`.
	void TakeAnswers(std::vector<STableAsk> answers, time_t at);
	// The figures are asked again, the table may have changed; until they
	// come the ones known stay, and the answers that go with them.
	void Forget();
	// Whether the figures shown wait for the server's new ones.
	bool Stale() const { return fStale; }
	// The server failed to answer: nothing is asked until Forget.
	void Failed();

private:
	const STableAsk* _Known(const STableAsk& question);
	void _Ask(const STableAsk& question);

	STableSet fSet;
	bool fHasFigures = false;
	bool fStale = false;
	bool fFailed = false;
	STableFigures fFigures;
	float fMin = 0;
	float fMax = 0;
	time_t fComputedAt = 0;
	// The last answers, newest last.
	std::vector<STableAsk> fKnown;
	std::vector<STableAsk> fAsks;
};

// The distance in float of `ulps` steps at the larger magnitude of `a` and
// `b`: how close to a boundary a value must lie for its side to be decided in
// float.
double FloatBand(float a, float b, int ulps);
