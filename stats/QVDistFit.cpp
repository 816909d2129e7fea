// Fitting a normal distribution through probits, and evaluating it.
#include "stats/QVDistFit.h"

#include <algorithm>
#include <vector>

#include "platform/support/Parallel.h"

namespace {

const float kNoPreviousX = 1e11f;
const QVGroupWidthSource* sGroupWidthSource = nullptr;
// The positions of a round, those of a task, and the least a sample must
// have for each thread before the probits are shared out.
const size_t kRound = 1 << 18;
const size_t kBlock = 1 << 14;
const size_t kPairsEach = 1 << 15;

} // namespace

void QVDistFit::SetGroupWidthSource(const QVGroupWidthSource* source)
{
	sGroupWidthSource = source;
}

// The lowest and the highest 5 % stay out: at the top the percentile reaches
// 100, where there is no probit, and the tails are where a sample strays most.
QVDistFit::QVDistFit(const QVDistSample* set)
    : fSet(set), fGroupWidth(0), fPreviousX(kNoPreviousX), fFitType(eDistHistogram),
      fCount(set != nullptr ? set->DataPoints() : 0)
{
	_Fit(fCount / 20, (fCount * 95) / 100);
	fRegression.CalcRegression();
}

QVDistFit::QVDistFit(const QVDistSample* set, float mean, float deviation, long count)
    : fSet(set), fGroupWidth(0), fPreviousX(kNoPreviousX), fFitType(eDistHistogram), fCount(count)
{
	fRegression.AddData(mean - deviation, 4);
	fRegression.AddData(mean, 5);
	fRegression.AddData(mean + deviation, 6);
	fRegression.CalcRegression();
}

size_t QVDistFit::_Pairs(long begin, long end, float* xs, float* ys) const
{
	size_t count = 0;
	for (long i = begin; i < end; i++) {
		float value;
		float percent;
		float probit;
		bool marked;
		rgb_color color;
		if (fSet->Value(i, value, marked, color) && fSet->Percentile(i, percent) &&
		    KMProbits::Probit(percent, probit)) {
			xs[count] = value;
			ys[count] = probit;
			count++;
		}
	}
	return count;
}

// The probits take most of the time, and each depends on its position alone.
// They are worked out a round of positions at a time, a block per task, while
// one more task takes the round before into the regression, pair after pair,
// as one thread would.
void QVDistFit::_Fit(long begin, long end)
{
	const size_t total = end > begin ? size_t(end - begin) : 0;
	const size_t rounds = (total + kRound - 1) / kRound;
	const size_t room = std::min(total, kRound);
	const size_t blocksEach = (room + kBlock - 1) / kBlock;
	// Two sides, one being taken in while the other is written.
	std::vector<float> xs(2 * room);
	std::vector<float> ys(2 * room);
	std::vector<size_t> written(2 * blocksEach);
	auto length = [&](size_t round) { return std::min(kRound, total - round * kRound); };
	const bool shared = total / kPairsEach > 1;
	for (size_t round = 0; round <= rounds; round++) {
		const size_t blocks = round < rounds ? (length(round) + kBlock - 1) / kBlock : 0;
		auto takeIn = [&, round] {
			if (round == 0)
				return;
			const size_t side = (round - 1) % 2;
			for (size_t b = 0; b * kBlock < length(round - 1); b++) {
				size_t at = side * room + b * kBlock;
				fRegression.AddPairsInTurn(&xs[at], &ys[at], int32(written[side * blocksEach + b]));
			}
		};
		auto probits = [&, round](size_t block) {
			const size_t side = round % 2;
			const size_t from = block * kBlock;
			const size_t to = std::min(length(round), from + kBlock);
			const long first = begin + long(round * kRound);
			written[side * blocksEach + block] =
			    _Pairs(first + long(from), first + long(to), &xs[side * room + from],
			           &ys[side * room + from]);
		};
		if (!shared) {
			takeIn();
			for (size_t block = 0; block < blocks; block++)
				probits(block);
			continue;
		}
		ParallelInvoke(takeIn, [&] { ParallelForEach(blocks, probits); });
	}
}

void QVDistFit::Restart()
{
	fPreviousX = kNoPreviousX;
	fFitType = eDistHistogram;
	fGroupWidth = 0;
}

// The bars are drawn with the width the set's groups were built with, which is
// above the application's when that one would have needed too many groups;
// the curve counts per group of the same width, so that both hold as many
// values.
float QVDistFit::_SweepWidth() const
{
	float used = fSet != nullptr ? fSet->GroupWidth() : 0;
	if (used > 0)
		return used;
	return sGroupWidthSource != nullptr ? sGroupWidthSource->GroupWidth() : 0;
}

float QVDistFit::_Line(float x)
{
	return fRegression.CalcYFromX(x);
}

float QVDistFit::CalcYFromX(float x)
{
	if (!fRegression.RegressionValid()) {
		fMathErr = -1;
		return 0.0f;
	}
	fMathErr = 0;
	switch (fFitType) {
	case eDistHistogram: {
		if (fPreviousX > x) {
			fPreviousX = x;
			fGroupWidth = _SweepWidth();
			fMathErr = -1;
			return 0.0f;
		}
		if (x == fPreviousX || !(fGroupWidth > 0)) {
			fMathErr = -1;
			return 0.0f;
		}
		float below = fProbits.XformFrom(_Line(fPreviousX));
		float above = fProbits.XformFrom(_Line(x));
		float result = fGroupWidth / (x - fPreviousX) * float(fCount) * (above - below) / 100.0f;
		fPreviousX = x;
		return result;
	}
	case eDistPercentile:
		return fProbits.XformFrom(_Line(x));
	case eDistProbit:
		return _Line(x) - 5.0f;
	}
	fMathErr = -1;
	return 0.0f;
}
