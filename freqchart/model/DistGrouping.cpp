// Recalculating and regrouping the displayed sets.
#include "freqchart/model/DistGrouping.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include "datamodel/QVData.h"
#include "graph/KGGraphAxis.h"
#include "graph/UGraph_Util.h"
#include "services/clickhouse/TableRegression.h"

SDataRange RecalculateSets(QVDistSets& sets)
{
	SDataRange range;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DisplayData(i);
		// Min and Max read the sorted values or the server's figures, so they are current only
		// after this call.
		set->CalcDistribution();
		range.maximum = std::max(range.maximum, set->Max());
		range.minimum = std::min(range.minimum, set->Min());
	}
	return range;
}

SDataRange PlotRange(const SDataRange& data)
{
	if (data.minimum != data.maximum)
		return data;
	float value = data.minimum;
	float half = value != 0 ? std::fabs(value) / 10 : 1.0f;
	return {value - half, value + half};
}

float AutomaticGroupWidth(const QVDistSets& sets, const SDataRange& range)
{
	float width = (range.maximum - range.minimum) / 64;
	long largest = 0;
	// The largest count is carried from pass to pass. A table set whose trial counts are awaited
	// answers 10, which ends the loop with a provisional width.
	for (int trials = 64; largest < 10 && trials > 0; trials /= 2) {
		for (long i = 0; i < sets.NumSets(); i++)
			largest = std::max(largest, sets.DisplayData(i)->MaxGroupSize(width));
		width = width * 2;
	}
	return width;
}

namespace {

// The groups holding values of all sets together, and the distinct values,
// each counted up to kFewestGroups.
constexpr size_t kFewestGroups = 4;

// The sets share one grid, so a group held by two of them counts once. Each set gives at most four
// indexes, yet their union may hold more, hence the final cap.
size_t HeldGroups(const QVDistSets& sets, float start, float width)
{
	std::set<long> held;
	for (long i = 0; i < sets.NumSets() && held.size() < kFewestGroups; i++)
		for (long k : sets.DisplayData(i)->HeldGroups(start, width, kFewestGroups))
			held.insert(k);
	return std::min(held.size(), kFewestGroups);
}

size_t DistinctValues(const QVDistSets& sets)
{
	std::set<float> distinct;
	for (long i = 0; i < sets.NumSets() && distinct.size() < kFewestGroups; i++)
		for (float v : sets.DisplayData(i)->DistinctValues(kFewestGroups))
			distinct.insert(v);
	return std::min(distinct.size(), kFewestGroups);
}

} // namespace

float FewGroupsWidth(const QVDistSets& sets, const SDataRange& data, float start, float width)
{
	// The distinct values are counted only when fewer groups than the most
	// that could be wanted hold values: a table's are asked of its server.
	size_t wanted = kFewestGroups + 1;
	// A wanted of 5 means the distinct values are not counted yet; counting brings it to four at
	// most, so it happens once. With the values 5, 5 and 7 it becomes 2, and the halving ends when
	// two groups hold them.
	auto fewer = [&](size_t held) {
		if (held >= kFewestGroups)
			return false;
		if (wanted > kFewestGroups)
			wanted = DistinctValues(sets);
		return held < wanted;
	};
	for (int halvings = 0; halvings < 64 && fewer(HeldGroups(sets, start, width)); halvings++) {
		// Rounding the half up may lead back to the same width; the test below then ends the loop,
		// and its negated form also stops on a NaN.
		float next = UGraph_Util::ConvertUp(width / 2);
		// Not below a width whose grid would need more groups than a set may
		// have.
		if (!(next > 0 && next < width) ||
		    !((double(data.maximum) - start) / next <= double(QVDistData::kMaxGroups)))
			break;
		width = next;
	}
	return width;
}

SGrouping RegroupSets(QVDistSets& sets, KGGraphAxis* xAxis, const SDataRange& data, float width)
{
	SDataRange range = PlotRange(data);
	const bool automatic = width == 0;
	if (automatic)
		width = AutomaticGroupWidth(sets, range);
	UGraph_Util::AutoScale(xAxis, range.minimum, range.maximum);
	SGrouping grouping;
	grouping.width = UGraph_Util::ConvertUp(width);
	// Read after AutoScale, which sets the axis minimum that the sets' grids start from.
	float start = xAxis->Min();
	if (automatic)
		grouping.width = FewGroupsWidth(sets, data, start, grouping.width);
	sets.SetGroupWidth(grouping.width);
	long largest = 0;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DisplayData(i);
		// A set whose grid would need more than kMaxGroups groups widens the width for itself, so
		// its own may exceed the one returned.
		set->CreateGroups(start, grouping.width);
		largest = std::max(largest, set->MaxGroup());
	}
	grouping.largestGroup = int32(UGraph_Util::ConvertUp(float(largest)));
	return grouping;
}

std::vector<STableQuestions> TakeTableQuestions(QVDistSets& sets)
{
	std::vector<STableQuestions> questions;
	for (long i = 0; i < sets.NumSets(); i++) {
		QVDistData* set = sets.DisplayData(i);
		QVTableDist* table = set->Table();
		if (table == nullptr)
			continue;
		std::vector<STableAsk> asks = table->TakeAsks();
		if (!asks.empty())
			questions.push_back({set->Data()->Key(), table->Set(), std::move(asks)});
	}
	return questions;
}

bool TableAnswering::Answer(std::vector<STableQuestions>* questions, std::string* whyNot)
{
	std::string failures;
	// A failure does not end the loop: the remaining sets are still asked. Each failure text holds
	// at least the table prefix, so an empty string at the end means that none failed.
	for (STableQuestions& question : *questions) {
		std::string why;
		question.failed = !_Answer(&question, &why);
		if (question.failed)
			failures += (failures.empty() ? "" : "\n") + why;
	}
	*whyNot = failures;
	return failures.empty();
}

bool TableAnswering::_Answer(STableQuestions* question, std::string* whyNot)
{
	std::string why;
	SClickHouseServer server;
	const std::string name =
	    TableSetServerName(question->set) + ": table " + question->set.table + ": ";
	if (!TableSetServer(question->set, &server, &why)) {
		*whyNot = name + why;
		return false;
	}
	ClickHouseClient client(server);
	{
		// The flag is tested and the client published under one lock: a Cancel either comes first
		// and is seen here, or finds the client and stops it. The lock is not held during the
		// query, or Cancel would have to wait for its end.
		std::lock_guard<std::mutex> lock(fLock);
		if (fCancelled) {
			*whyNot = name + "cancelled";
			return false;
		}
		fClient = &client;
	}
	bool answered = AnswerTableAsks(question->set, client, &question->asks, &why);
	// Unpublished before the local client is destroyed, so Cancel cannot reach it afterwards.
	std::lock_guard<std::mutex> lock(fLock);
	fClient = nullptr;
	if (!answered)
		*whyNot = name + why;
	return answered;
}

void TableAnswering::Cancel()
{
	std::lock_guard<std::mutex> lock(fLock);
	fCancelled = true;
	if (fClient != nullptr)
		fClient->Stop();
}

SDataRange TakeTableAnswers(QVDistSets& sets, std::vector<STableQuestions> questions, time_t at)
{
	for (STableQuestions& question : questions) {
		QVDistData* set = sets.FindSet(question.key);
		// Answers about rows a range has changed since are not the set's.
		if (set != nullptr && set->Table() != nullptr &&
		    CountedRowsFilter(question.set) != CountedRowsFilter(set->Table()->Set()))
			continue;
		if (set != nullptr && set->Table() != nullptr && question.failed) {
			set->Table()->Failed();
		} else if (set != nullptr && set->Table() != nullptr) {
			// The answers must be in the table before CalcDistribution, which builds the
			// statistics and the fit from its figures.
			set->Table()->TakeAnswers(std::move(question.asks), at);
			set->CalcDistribution();
		}
	}
	SDataRange range;
	for (long i = 0; i < sets.NumSets(); i++) {
		const QVDistData* set = sets.DisplayData(i);
		range.maximum = std::max(range.maximum, set->Max());
		range.minimum = std::min(range.minimum, set->Min());
	}
	return range;
}

bool SettleSets(QVDistSets& sets, KGGraphAxis* xAxis, float width, SGrouping* grouping,
                std::string* whyNot)
{
	SDataRange range = RecalculateSets(sets);
	TableAnswering answering;
	// One answer leads to the next question: the figures give the range, the range the trial
	// widths, and the chosen width the group counts. So each round regroups first, and the loop
	// ends when that leaves nothing to ask.
	for (int round = 0; round < 100; round++) {
		*grouping = RegroupSets(sets, xAxis, range, width);
		std::vector<STableQuestions> questions = TakeTableQuestions(sets);
		if (questions.empty())
			return true;
		bool answered = answering.Answer(&questions, whyNot);
		// Handed over even after a failure, so that the sets answered keep their results and the
		// failed ones are marked.
		range = TakeTableAnswers(sets, std::move(questions), time(nullptr));
		if (!answered)
			return false;
	}
	*whyNot = "the table sets' figures do not settle";
	return false;
}
