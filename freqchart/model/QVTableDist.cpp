// The server's answers for a table set, and the queries that give them.
#include "freqchart/model/QVTableDist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#include "services/clickhouse/ClickHouseClient.h"
#include "services/clickhouse/ClickHouseText.h"
#include "services/clickhouse/TableRegression.h"

namespace {

// Answers kept per set: a few widths and curves of a session.
constexpr size_t kKeptAnswers = 48;

std::string Number(double value)
{
	char text[40];
	// Seventeen significant digits bring a double back exactly, so the server calculates with the
	// same origin, width and band as the caller.
	snprintf(text, sizeof(text), "%.17g", value);
	return text;
}

// The column as the values a set in memory holds: a float of the server's
// Float64, only where that is a number.
struct SValues
{
	std::string value;
	std::string from;
};

SValues ValuesOf(const STableSet& set)
{
	SValues values;
	std::string column = QuoteIdentifier(set.x);
	values.value = "toFloat32(toFloat64(" + column + "))";
	std::string filter = CountedRowsFilter(set);
	// The finite test is made on the float, so a double too large for one, such as 1e300, is left
	// out as well. The brackets keep an OR inside the filter from letting in rows that the first
	// two conditions refuse.
	values.from = " FROM " + QuoteIdentifier(set.table) + " WHERE isNotNull(" + column +
	              ") AND isFinite(" + values.value + ")" +
	              (filter.empty() ? std::string() : " AND (" + filter + ")");
	return values;
}

// Tab-separated lines of numbers, each with `fields` of them.
bool ReadRows(const std::string& answer, size_t fields, std::vector<std::vector<double>>* rows,
              std::string* whyNot)
{
	size_t start = 0;
	while (start < answer.size()) {
		size_t end = answer.find('\n', start);
		if (end == std::string::npos)
			end = answer.size();
		std::vector<double> row;
		const char* at = answer.c_str() + start;
		const char* stop = answer.c_str() + end;
		auto separator = [](char c) {
			// Brackets and commas separate too, so an array in a column counts as one field for
			// each of its elements.
			return c == '\t' || c == ' ' || c == '[' || c == ']' || c == ',';
		};
		while (at < stop) {
			while (at < stop && separator(*at))
				at++;
			if (at == stop)
				break;
			char* next = nullptr;
			double value = strtod(at, &next);
			// strtod skips white space, line ends included, so it could take a number from the
			// next line; a number that ends beyond `stop` is refused.
			if (next == at || next > stop)
				break;
			row.push_back(value);
			at = next;
		}
		if (row.size() != fields) {
			*whyNot = "the server's answer does not read: " +
			          answer.substr(start, std::min<size_t>(60, end - start));
			return false;
		}
		rows->push_back(std::move(row));
		start = end + 1;
	}
	return true;
}

bool AskCells(ClickHouseClient& client, const SValues& values, STableAsk* ask, std::string* whyNot)
{
	const std::string o = Number(ask->origin), w = Number(ask->width);
	const std::string& v = values.value;
	// The distance from the origin in widths: its floor is the cell, its rounding the nearest
	// boundary. With origin 0, width 10 and band 0.001, 14 counts in cell 1, while 19.9999 lies
	// 0.0001 from 20 and is an edge. `ev` is 0 for rows that are no edge, so these group into one
	// row per cell, whereas edges keep a row per different value.
	const std::string offset = "(v - " + o + ") / " + w;
	std::string query = "SELECT k, e, if(e, v, 0) AS ev, count() FROM (SELECT " + v + " AS v" +
	                    values.from + ") GROUP BY floor(" + offset + ") AS k, abs(v - (" + o +
	                    " + round(" + offset + ") * " + w + ")) <= " + Number(ask->band) +
	                    " AS e, ev FORMAT TabSeparated";
	std::string answer;
	if (!client.Query(query, &answer, whyNot))
		return false;
	std::vector<std::vector<double>> rows;
	if (!ReadRows(answer, 4, &rows, whyNot))
		return false;
	for (const std::vector<double>& row : rows) {
		// An edge's cell number is dropped: the caller decides its side from the value.
		if (row[1] != 0)
			ask->counts.edges.emplace_back(float(row[2]), int64(row[3]));
		else
			ask->counts.cells.emplace_back(int64(row[0]), int64(row[3]));
	}
	return true;
}

// The smallest distinct values, a few rows at a time above the last found:
// the server keeps only the smallest rows, not every value.
bool AskSmallest(ClickHouseClient& client, const SValues& values, STableAsk* ask,
                 std::string* whyNot)
{
	ask->values.clear();
	// Rows may repeat a value, so one query can yield fewer than `most` different ones. With
	// `most` 3 and the values 1, 1, 1, 2, 5, the first query adds only 1; the second, above 1,
	// adds 2 and 5. A full answer holds at least one new value, so the loop ends.
	while (ask->values.size() < ask->most) {
		std::string above =
		    ask->values.empty() ? "" : " AND v > " + Number(double(ask->values.back()));
		std::string query = "SELECT v FROM (SELECT " + values.value + " AS v" + values.from +
		                    ") WHERE 1" + above + " ORDER BY v LIMIT " + std::to_string(ask->most) +
		                    " FORMAT TabSeparated";
		std::string answer;
		std::vector<std::vector<double>> rows;
		if (!client.Query(query, &answer, whyNot) || !ReadRows(answer, 1, &rows, whyNot))
			return false;
		for (const std::vector<double>& row : rows) {
			float value = float(row[0]);
			if ((ask->values.empty() || value > ask->values.back()) &&
			    ask->values.size() < ask->most)
				ask->values.push_back(value);
		}
		// Fewer rows than the limit means that nothing larger is left.
		if (rows.size() < ask->most)
			break;
	}
	return true;
}

// The X column is there and holds numbers, named before any figure is asked
// for: the server's own reasons for either are harder to read.
bool CheckColumn(ClickHouseClient& client, const STableSet& set, std::string* whyNot)
{
	std::map<std::string, std::string> types;
	if (!DescribeTable(client, set.table, &types, whyNot))
		return false;
	auto type = types.find(set.x);
	if (type != types.end()) {
		if (IsNumberColumnType(type->second))
			return true;
		*whyNot =
		    "the column " + QuoteIdentifier(set.x) + " holds " + type->second + ", not numbers";
		return false;
	}
	*whyNot = "the table " + set.table + " has no column " + QuoteIdentifier(set.x);
	return false;
}

} // namespace

bool STableAsk::SameQuestion(const STableAsk& other) const
{
	// Only the fields that belong to the kind count. Grids must agree exactly: a width that
	// differs in its last bit is another question.
	if (kind != other.kind)
		return false;
	switch (kind) {
	case kAskFigures:
		return true;
	case kAskCells:
		return origin == other.origin && width == other.width && band == other.band;
	case kAskSmallest:
		return most == other.most;
	}
	return false;
}

bool AnswerTableAsks(const STableSet& set, ClickHouseClient& client, std::vector<STableAsk>* asks,
                     std::string* whyNot)
{
	const SValues values = ValuesOf(set);
	// Each answer is written into its own question. A failure stops the loop, so the questions
	// after it stay unanswered.
	for (STableAsk& ask : *asks) {
		bool answered = true;
		switch (ask.kind) {
		case kAskFigures:
			answered = CheckColumn(client, set, whyNot) &&
			           ComputeTableFigures(client, set.table, set.x, CountedRowsFilter(set),
			                               &ask.figures, whyNot);
			break;
		case kAskCells:
			answered = AskCells(client, values, &ask, whyNot);
			break;
		case kAskSmallest:
			answered = AskSmallest(client, values, &ask, whyNot);
			break;
		}
		if (!answered)
			return false;
	}
	return true;
}

double FloatBand(float a, float b, int ulps)
{
	float top = std::max(std::fabs(a), std::fabs(b));
	if (!std::isfinite(top))
		return 0;
	// The step is taken at the larger magnitude, where floats lie furthest apart: for -1000 and 3
	// it is about 0.000061, so 4 ulps give a band of about 0.00024.
	float next = std::nextafter(top, std::numeric_limits<float>::infinity());
	return double(ulps) * (double(next) - double(top));
}

QVTableDist::QVTableDist(const STableSet& set) : fSet(set)
{
}

const STableAsk* QVTableDist::_Known(const STableAsk& question)
{
	for (auto known = fKnown.rbegin(); known != fKnown.rend(); ++known) {
		if (known->SameQuestion(question))
			return &*known;
	}
	// Looking up an unknown question also queues it, so a caller needs only to compute again once
	// the answers are in.
	_Ask(question);
	return nullptr;
}

void QVTableDist::_Ask(const STableAsk& question)
{
	if (fFailed)
		return;
	// Repeated drawing may raise the same question many times before it is taken; it is queued
	// once.
	for (const STableAsk& asked : fAsks) {
		if (asked.SameQuestion(question))
			return;
	}
	fAsks.push_back(question);
}

const SCellCounts* QVTableDist::Cells(double origin, double width, double band)
{
	STableAsk question;
	question.kind = kAskCells;
	question.origin = origin;
	question.width = width;
	question.band = band;
	const STableAsk* known = _Known(question);
	// Points into fKnown, so it holds only until TakeAnswers next changes that list.
	return known != nullptr ? &known->counts : nullptr;
}

const SCellCounts* QVTableDist::TrialCells(float origin, float width, int halvings, float* base,
                                           double band)
{
	for (auto known = fKnown.rbegin(); known != fKnown.rend(); ++known) {
		if (known->kind != kAskCells || known->origin != double(origin) || known->band != band)
			continue;
		float trial = float(known->width);
		// Doubling a float is exact short of overflow, so the widths can be compared with ==. For
		// width 10 and two halvings, a known grid of 2.5 matches at the third trial (2.5, 5, 10)
		// and `*base` becomes 2.5; the caller must then combine four cells into one group.
		for (int t = 0; t <= halvings; t++, trial = trial * 2) {
			if (trial == width) {
				*base = float(known->width);
				return &known->counts;
			}
		}
	}
	*base = width;
	return Cells(origin, width, band);
}

const std::vector<float>* QVTableDist::Smallest(size_t most)
{
	STableAsk question;
	question.kind = kAskSmallest;
	question.most = most;
	const STableAsk* known = _Known(question);
	return known != nullptr ? &known->values : nullptr;
}

std::vector<STableAsk> QVTableDist::TakeAsks()
{
	// Without figures nothing else can be asked well: the grids rest on the
	// smallest and largest values.
	if (!fHasFigures || fStale) {
		// A default STableAsk is the question for the figures; _Ask drops it if it is already
		// queued or the server has failed.
		STableAsk figures;
		_Ask(figures);
	}
	std::vector<STableAsk> asks;
	if (fFailed)
		return asks;
	// The swap empties the queue, so Waiting() turns false as soon as the questions are handed
	// over, before their answers arrive.
	asks.swap(fAsks);
	return asks;
}

void QVTableDist::TakeAnswers(std::vector<STableAsk> answers, time_t at)
{
	for (STableAsk& answer : answers) {
		if (answer.kind == kAskFigures) {
			// New figures: the grids and curves of the old ones are no longer
			// the table's.
			fKnown.clear();
			// Clearing fKnown also drops answers that came earlier in this same batch; those after
			// the figures are kept.
			fFigures = answer.figures;
			fHasFigures = true;
			fStale = false;
			// The values are the column's as floats, so the ends are brought to float too.
			fMin = float(fFigures.minimum);
			fMax = float(fFigures.maximum);
			fComputedAt = at;
			continue;
		}
		fKnown.push_back(std::move(answer));
	}
	// The oldest answers go from the front: of 50, the first two.
	if (fKnown.size() > kKeptAnswers)
		fKnown.erase(fKnown.begin(), fKnown.end() - long(kKeptAnswers));
}

void QVTableDist::Forget()
{
	// Queued questions rested on the old figures, so they go. fStale makes the next TakeAsks ask
	// for new ones, and lifting fFailed lets questions be queued again.
	fAsks.clear();
	fStale = true;
	fFailed = false;
}

void QVTableDist::Failed()
{
	// With the queue emptied Waiting() is false, so nobody waits for answers that will not come;
	// figures and answers already known stay.
	fAsks.clear();
	fFailed = true;
}
