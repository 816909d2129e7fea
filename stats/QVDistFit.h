// QVDistFit: the normal distribution fitted to one set, as a straight line of
// probit against value through the middle 90 % of its sorted values. It is
// evaluated in the form the plot type needs: the expected count per group, the
// cumulative percentage, or standard deviations.
#pragma once

#include "stats/EDistType.h"
#include "stats/KMProbits.h"
#include "stats/KSLinearRegr.h"
#include "stats/QVDistSample.h"

class QVDistFit : public KMFunctBase
{
public:
	// Fits the set's values now; the set is not read again afterwards.
	explicit QVDistFit(const QVDistSample* set);
	// The normal distribution of `count` values of this mean and standard
	// deviation (above 0), for a set whose values are not held: its line
	// goes through the probits 4, 5 and 6 at mean - SD, mean and mean + SD.
	QVDistFit(const QVDistSample* set, float mean, float deviation, long count);

	// Back to the state of a fit just built over the same values, without
	// reading them again.
	void Restart();

	void SetFitType(EDistType type) { fFitType = type; }
	EDistType FitType() const { return fFitType; }
	// The fitted curve at x. The histogram form is a finite difference over
	// the sampling step, so the first sample of every left-to-right sweep is
	// a gap (math error) that starts the sweep.
	float CalcYFromX(float x) override;

	const KSLinearRegr& Regression() const { return fRegression; }
	const QVDistSample* Set() const { return fSet; }

	// The application registers itself here. The set's own group width comes
	// first; without either the histogram curve has no points.
	static void SetGroupWidthSource(const QVGroupWidthSource* source);

private:
	// The pairs of positions begin..end into xs and ys, leaving out the ones
	// without a probit; gives how many were written.
	size_t _Pairs(long begin, long end, float* xs, float* ys) const;
	void _Fit(long begin, long end);
	float _Line(float x);
	float _SweepWidth() const;

	const QVDistSample* fSet;
	KMProbits fProbits;
	KSLinearRegr fRegression;
	float fGroupWidth;
	float fPreviousX;
	EDistType fFitType;
	long fCount;
};
