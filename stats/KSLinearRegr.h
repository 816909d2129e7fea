// KSLinearRegr: least-squares line of Y on X from running sums, with the
// standard deviations of slope and intercept, the standard error of Y, r, its t
// and the two-sided p of that t. No pairs are stored. As a function it is the
// fitted line, so the graph can draw it.
#pragma once

#include "graph/KMFunctBase.h"

class KSLinearRegr : public KMFunctBase
{
public:
	KSLinearRegr();
	~KSLinearRegr() override = default;

	// slope * x + intercept; a math error and 0 without a valid regression.
	float CalcYFromX(float x) override;

	// Takes the pair into the sums, or counts it out when range limiting is on
	// and the pair lies outside the limits (a value equal to a limit is in).
	virtual void AddData(float x, float y);
	// The same as AddData on each pair in turn, with less work per pair.
	void AddPairs(const float* xs, const float* ys, int32 count);

	// What AddPairs takes in from one batch of pairs, worked out apart (on
	// any thread) by BatchSums about the shift ShiftFor gives for the first
	// pair of all, and taken in by AddBatch in the order AddPairs would have
	// taken the batches: the same sums to the last bit. Without range
	// limiting only.
	struct SBatch
	{
		double x;
		double y;
		double xx;
		double yy;
		double xy;
		int32 count;
	};
	void ShiftFor(float firstX, float firstY, double* shiftX, double* shiftY) const;
	static SBatch BatchSums(const float* xs, const float* ys, int32 count, double shiftX,
	                        double shiftY);
	// An empty batch changes nothing.
	void AddBatch(const SBatch& batch, float firstX, float firstY);
	// The same as AddData on each pair in turn to the last bit of every sum,
	// which AddPairs is not (it adds alternate pairs apart).
	void AddPairsInTurn(const float* xs, const float* ys, int32 count);
	// Replaces the sums with ones worked out elsewhere (a server's, over a
	// table): `count` pairs whose differences from (shiftX, shiftY) sum to
	// sumX and sumY, their squares to sumXX and sumYY, their products to
	// sumXY. A shift near the data keeps the spread of values far from zero.
	void SetShiftedSums(int64 count, double shiftX, double shiftY, double sumX, double sumY,
	                    double sumXX, double sumYY, double sumXY);
	virtual void CalcRegression();
	// (y - intercept) / slope; a math error and 0 without a valid regression.
	virtual float CalcXFromY(float y);
	// Empties the sums and counts; the results keep their last values.
	virtual void ClearData();
	// Takes a pair added earlier back out; nothing happens when empty.
	virtual void RemoveData(float x, float y);
	void ResetFlags();

	// Range limiting: pairs outside these limits are counted out, not used.
	void SetLimits(float xLow, float xHigh, float yLow, float yHigh);
	void NoLimits() { fLimitRange = false; }

	float MeanX() const { return fMeanX; }
	float MeanY() const { return fMeanY; }
	float StdDevX() const { return fSDX; }
	float StdDevY() const { return fSDY; }
	float RegressionSlope() const { return fSlope; }
	float RegressionIntercept() const { return fIntercept; }
	float RegressionSDSlope() const { return fSDSlope; }
	float RegressionSDIntercept() const { return fSDIntercept; }
	float RegressionStdError() const { return fStdError; }
	float CorrelRValue() const { return fR; }
	// Signed as the slope is: a falling line has a negative t.
	float CorrelTValue() const { return fT; }
	float PValue() const { return fP; }
	// From one pair: the means. From three: the line, r and t. From five: p.
	bool SDValid() const { return fSDValid; }
	bool RegressionValid() const { return fRegressionValid; }
	bool ProbabilityValid() const { return fProbabilityValid; }
	// Whether the X values spread (the slope, the intercept, their deviations
	// and the standard error of Y have values; with every X the same the
	// stored figures are the largest float) and whether both X and Y spread
	// (r, t and p have values). Current with RegressionValid.
	bool SlopeDefined() const { return fSlopeDefined; }
	bool CorrelationDefined() const { return fCorrelationDefined; }
	int64 PointsIn() const { return fPointsIn; }
	int64 PointsOut() const { return fPointsOut; }

	// The two-sided probability that |T| >= t for Student's t with `freedom`
	// degrees of freedom (at least 1), by the finite series for whole degrees
	// up to kSeriesFreedom, a corrected normal tail beyond. Its absolute error
	// is below 1e-14 for every degree from 1 to 1000 and every t. It is worked
	// out as 1 minus the central part, so a tail below about 1e-9 keeps only
	// that absolute accuracy, not its relative digits.
	static double StudentTTail(double t, int64 freedom);
	static constexpr int64 kSeriesFreedom = int64(1) << 20;

private:
	bool _Outside(float x, float y) const;
	// True when the pairs were all taken (or there were none) without a batch.
	bool _TakenOneByOne(const float* xs, const float* ys, int32 count);
	void _Accumulate(float x, float y, double sign);

	float fXLow;
	float fXHigh;
	float fYLow;
	float fYHigh;
	// The sums are kept in double and about the first pair taken in (the
	// shift), so that data far from zero keep their spread; see CalcRegression.
	double fShiftX;
	double fShiftY;
	double fSumX;
	double fSumY;
	double fSumXX;
	double fSumYY;
	double fSumXY;
	float fMeanX;
	float fMeanY;
	float fSDX;
	float fSDY;
	float fSlope;
	float fIntercept;
	float fSDSlope;
	float fSDIntercept;
	float fStdError;
	float fT;
	float fP;
	float fR;
	// Counted in 64 bits: a set holds far more than 32,767 records, and a
	// table on a server more than 2^31.
	int64 fPointsIn;
	int64 fPointsOut;
	bool fLimitRange;
	bool fSDValid;
	bool fRegressionValid;
	bool fProbabilityValid;
	bool fSlopeDefined = false;
	bool fCorrelationDefined = false;
};
