// Fitting a normal distribution through probits, and evaluating it.
#include "QVDistFit.h"

namespace {

const float kNoPreviousX = 1e11f;
const QVGroupWidthSource* sGroupWidthSource = nullptr;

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
	long first = fCount / 20;
	long end = (fCount * 95) / 100;
	for (long i = first; i < end; i++) {
		float value;
		float percent;
		float probit;
		bool marked;
		rgb_color color;
		if (fSet->Value(i, value, marked, color) && fSet->Percentile(i, percent) &&
		    KMProbits::Probit(percent, probit))
			fRegression.AddData(value, probit);
	}
	fRegression.CalcRegression();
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
