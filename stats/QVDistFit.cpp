// Fitting a normal distribution through probits, and evaluating it.
#include "QVDistFit.h"

#include <algorithm>
#include <vector>

#include "WorkTeam.h"

namespace {

const float kNoPreviousX = 1e11f;
const QVGroupWidthSource* sGroupWidthSource = nullptr;
// The pairs worked out at a time, and the least a member of a team is given.
const size_t kBlock = 1 << 16;
const size_t kPairsEach = 1 << 15;
// From this many members on, member 0 only takes the pairs in: the others
// work out the next block meanwhile, which costs more than taking one in.
const int kMembersToLeadAlone = 5;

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

// The probits take most of the time, and each depends on its position alone:
// a team works them out a block at a time, while member 0 takes the block
// before into the regression, pair after pair, as one thread would.
void QVDistFit::_Fit(long begin, long end)
{
	const size_t total = end > begin ? size_t(end - begin) : 0;
	WorkTeam team(WorkTeam::MembersFor(total, kPairsEach));
	std::vector<float> xs(2 * std::min(total, kBlock));
	std::vector<float> ys(xs.size());
	if (team.Members() == 1) {
		for (long first = begin; first < end; first += long(kBlock)) {
			long last = std::min(end, first + long(kBlock));
			fRegression.AddPairsInTurn(xs.data(), ys.data(),
			                           int32(_Pairs(first, last, xs.data(), ys.data())));
		}
		return;
	}
	const int firstWorker = team.Members() < kMembersToLeadAlone ? 0 : 1;
	const int workers = team.Members() - firstWorker;
	const size_t blocks = (total + kBlock - 1) / kBlock;
	// Per side of the buffers and per worker, the pairs it wrote.
	std::vector<size_t> written(2 * size_t(workers));
	team.Run([&](int member) {
		for (size_t block = 0; block <= blocks; block++) {
			if (member == 0 && block > 0) {
				size_t side = (block - 1) % 2;
				size_t length = std::min(kBlock, total - (block - 1) * kBlock);
				for (int worker = 0; worker < workers; worker++) {
					size_t at = side * kBlock + WorkTeam::PartBegin(length, worker, workers);
					fRegression.AddPairsInTurn(&xs[at], &ys[at],
					                           int32(written[side * workers + worker]));
				}
			}
			if (member >= firstWorker && block < blocks) {
				size_t side = block % 2;
				size_t length = std::min(kBlock, total - block * kBlock);
				int worker = member - firstWorker;
				size_t from = WorkTeam::PartBegin(length, worker, workers);
				size_t to = WorkTeam::PartBegin(length, worker + 1, workers);
				long start = begin + long(block * kBlock);
				written[side * workers + worker] =
				    _Pairs(start + long(from), start + long(to), &xs[side * kBlock + from],
				           &ys[side * kBlock + from]);
			}
			team.Meet();
		}
	});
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
