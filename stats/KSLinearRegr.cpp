// The running-sum regression and the Student-t probability of its r.
#include "stats/KSLinearRegr.h"

#include <cmath>

namespace {

const float kMinFloat = 1.17549435e-38f;
const float kMaxFloat = 3.40282347e38f;
// 1 - r^2 never drops below this, so a perfect fit still has a finite t.
const double kMinUnexplained = double(1e-6f);
const double kTwoOverPi = 0.63661977236758134;
// A term below this part of the sum is under half its last bit.
const double kNegligible = 0x1p-54;

} // namespace

KSLinearRegr::KSLinearRegr()
    : fXLow(kMinFloat), fXHigh(kMaxFloat), fYLow(kMinFloat), fYHigh(kMaxFloat), fMeanX(0),
      fMeanY(0), fSDX(0), fSDY(0), fSlope(0), fIntercept(0), fSDSlope(0), fSDIntercept(0),
      fStdError(0), fT(0), fP(0), fR(0), fLimitRange(false)
{
	ClearData();
}

float KSLinearRegr::CalcYFromX(float x)
{
	if (!fRegressionValid) {
		fMathErr = -1;
		return 0.0f;
	}
	fMathErr = 0;
	return fSlope * x + fIntercept;
}

float KSLinearRegr::CalcXFromY(float y)
{
	if (!fRegressionValid) {
		fMathErr = -1;
		return 0.0f;
	}
	fMathErr = 0;
	return (y - fIntercept) / fSlope;
}

void KSLinearRegr::SetLimits(float xLow, float xHigh, float yLow, float yHigh)
{
	fXLow = xLow;
	fXHigh = xHigh;
	fYLow = yLow;
	fYHigh = yHigh;
	fLimitRange = true;
}

bool KSLinearRegr::_Outside(float x, float y) const
{
	return fLimitRange && (x > fXHigh || x < fXLow || y > fYHigh || y < fYLow);
}

void KSLinearRegr::_Accumulate(float x, float y, double sign)
{
	double dx = double(x) - fShiftX;
	double dy = double(y) - fShiftY;
	fSumX += sign * dx;
	fSumY += sign * dy;
	fSumXX += sign * dx * dx;
	fSumYY += sign * dy * dy;
	fSumXY += sign * dx * dy;
	ResetFlags();
}

void KSLinearRegr::AddData(float x, float y)
{
	if (_Outside(x, y)) {
		fPointsOut++;
		return;
	}
	if (fPointsIn == 0) {
		fShiftX = x;
		fShiftY = y;
	}
	fPointsIn++;
	_Accumulate(x, y, 1.0);
}

// Nothing to batch without pairs; with range limiting each pair is looked at.
bool KSLinearRegr::_TakenOneByOne(const float* xs, const float* ys, int32 count)
{
	if (count <= 0)
		return true;
	if (!fLimitRange)
		return false;
	for (int32 i = 0; i < count; i++)
		AddData(xs[i], ys[i]);
	return true;
}

void KSLinearRegr::AddPairs(const float* xs, const float* ys, int32 count)
{
	if (_TakenOneByOne(xs, ys, count))
		return;
	double shiftX;
	double shiftY;
	ShiftFor(xs[0], ys[0], &shiftX, &shiftY);
	AddBatch(BatchSums(xs, ys, count, shiftX, shiftY), xs[0], ys[0]);
}

// The sums are kept about the first pair taken in.
void KSLinearRegr::ShiftFor(float firstX, float firstY, double* shiftX, double* shiftY) const
{
	*shiftX = fPointsIn == 0 ? double(firstX) : fShiftX;
	*shiftY = fPointsIn == 0 ? double(firstY) : fShiftY;
}

// Alternate pairs go to two sets of partial sums: every running sum waits for
// the addition before it, and two of them keep the adder busy.
KSLinearRegr::SBatch KSLinearRegr::BatchSums(const float* xs, const float* ys, int32 count,
                                             double shiftX, double shiftY)
{
	double sumX[2] = {};
	double sumY[2] = {};
	double sumXX[2] = {};
	double sumYY[2] = {};
	double sumXY[2] = {};
	auto take = [&](int half, int32 i) {
		double dx = double(xs[i]) - shiftX;
		double dy = double(ys[i]) - shiftY;
		sumX[half] += dx;
		sumY[half] += dy;
		sumXX[half] += dx * dx;
		sumYY[half] += dy * dy;
		sumXY[half] += dx * dy;
	};
	int32 i = 0;
	for (; i + 1 < count; i += 2) {
		take(0, i);
		take(1, i + 1);
	}
	if (i < count)
		take(0, i);
	return {sumX[0] + sumX[1],   sumY[0] + sumY[1],   sumXX[0] + sumXX[1],
	        sumYY[0] + sumYY[1], sumXY[0] + sumXY[1], count};
}

void KSLinearRegr::AddBatch(const SBatch& batch, float firstX, float firstY)
{
	if (batch.count <= 0)
		return;
	if (fPointsIn == 0) {
		fShiftX = firstX;
		fShiftY = firstY;
	}
	fSumX += batch.x;
	fSumY += batch.y;
	fSumXX += batch.xx;
	fSumYY += batch.yy;
	fSumXY += batch.xy;
	fPointsIn += batch.count;
	ResetFlags();
}

// One running sum each, as AddData keeps them: sign * dx is dx exactly when
// the sign is 1.
void KSLinearRegr::AddPairsInTurn(const float* xs, const float* ys, int32 count)
{
	if (_TakenOneByOne(xs, ys, count))
		return;
	if (fPointsIn == 0) {
		fShiftX = xs[0];
		fShiftY = ys[0];
	}
	double sumX = fSumX;
	double sumY = fSumY;
	double sumXX = fSumXX;
	double sumYY = fSumYY;
	double sumXY = fSumXY;
	const double shiftX = fShiftX;
	const double shiftY = fShiftY;
	for (int32 i = 0; i < count; i++) {
		double dx = double(xs[i]) - shiftX;
		double dy = double(ys[i]) - shiftY;
		sumX += dx;
		sumY += dy;
		sumXX += dx * dx;
		sumYY += dy * dy;
		sumXY += dx * dy;
	}
	fSumX = sumX;
	fSumY = sumY;
	fSumXX = sumXX;
	fSumYY = sumYY;
	fSumXY = sumXY;
	fPointsIn += count;
	ResetFlags();
}

void KSLinearRegr::SetShiftedSums(int64 count, double shiftX, double shiftY, double sumX,
                                  double sumY, double sumXX, double sumYY, double sumXY)
{
	ClearData();
	if (count <= 0)
		return;
	fPointsIn = count;
	fShiftX = shiftX;
	fShiftY = shiftY;
	fSumX = sumX;
	fSumY = sumY;
	fSumXX = sumXX;
	fSumYY = sumYY;
	fSumXY = sumXY;
}

void KSLinearRegr::RemoveData(float x, float y)
{
	if (_Outside(x, y)) {
		if (fPointsOut > 0)
			fPointsOut--;
		return;
	}
	if (fPointsIn <= 0)
		return;
	fPointsIn--;
	_Accumulate(x, y, -1.0);
}

void KSLinearRegr::ClearData()
{
	fPointsIn = 0;
	fPointsOut = 0;
	fShiftX = 0;
	fShiftY = 0;
	fSumX = fSumY = fSumXX = fSumYY = fSumXY = 0;
	ResetFlags();
}

void KSLinearRegr::ResetFlags()
{
	fSDValid = false;
	fRegressionValid = false;
	fProbabilityValid = false;
}

// Everything is worked out in double from the shifted sums and rounded to float
// only when stored. With d = x - shift, Sxx = sum d^2 - (sum d)^2 / N is the same
// quantity as sum x^2 - (sum x)^2 / N without its cancellation, likewise Syy and
// Sxy, and the residual sum of squares Syy - slope * Sxy equals the textbook
// |sum y^2 - (intercept * sum y + slope * sum xy)|.
void KSLinearRegr::CalcRegression()
{
	ResetFlags();
	const int64 count = fPointsIn;
	if (count <= 0)
		return;
	const double n = count;
	fSDValid = true;
	double meanX = fShiftX + fSumX / n;
	double meanY = fShiftY + fSumY / n;
	fMeanX = float(meanX);
	fMeanY = float(meanY);

	double sxx = fSumXX - fSumX * fSumX / n;
	double syy = fSumYY - fSumY * fSumY / n;
	double sxy = fSumXY - fSumX * fSumY / n;
	// What is left of a constant column after rounding is not a spread.
	if (sxx < fSumXX * 1e-12)
		sxx = 0;
	if (syy < fSumYY * 1e-12)
		syy = 0;
	// The deviations go with the means, also for one or two pairs: the
	// statistics view shows them whenever the means are valid, and figures
	// left from an earlier, larger set would be shown as this one's.
	fSDX = count > 1 ? float(std::sqrt(sxx / (n - 1))) : 0.0f;
	fSDY = count > 1 ? float(std::sqrt(syy / (n - 1))) : 0.0f;
	if (count <= 2)
		return;

	fRegressionValid = true;
	fSlopeDefined = sxx != 0;
	fCorrelationDefined = sxx > 0 && syy > 0;
	const int64 freedom = count - 2;

	double sse;
	if (sxx != 0) {
		double slope = sxy / sxx;
		fSlope = float(slope);
		fIntercept = float(meanY - slope * meanX);
		sse = std::fabs(syy - slope * sxy);
	} else {
		fSlope = kMaxFloat;
		fIntercept = kMinFloat;
		sse = kMaxFloat;
	}

	double r = 0;
	if (sxx > 0 && syy > 0)
		r = sxy / std::sqrt(sxx * syy);
	if (r > 1)
		r = 1;
	if (r < -1)
		r = -1;
	fR = float(r);

	double stdError = std::sqrt(sse / freedom);
	fStdError = float(stdError);
	double unexplained = 1 - r * r;
	if (unexplained < kMinUnexplained)
		unexplained = kMinUnexplained;
	double t = std::sqrt(freedom * r * r / unexplained);
	fT = float(r < 0 ? -t : t);

	if (sxx != 0) {
		double sdSlope = stdError * std::sqrt(1 / sxx);
		// sum x^2 / N from the shifted sums: mean of d^2 plus the shift's share.
		double meanSquareX = fSumXX / n + 2 * fShiftX * fSumX / n + fShiftX * fShiftX;
		fSDSlope = float(sdSlope);
		fSDIntercept = float(sdSlope * std::sqrt(meanSquareX));
	} else {
		fSDSlope = kMaxFloat;
		fSDIntercept = kMaxFloat;
	}

	if (count <= 4)
		return;
	fProbabilityValid = true;
	fP = float(StudentTTail(t, freedom));
}

// The finite series for the t distribution with whole degrees of freedom
// (even and odd forms), summed in double: the terms shrink only like 1/sqrt(i)
// when t is small, so a float sum over a large set drifts well past 1e-5. The
// terms only ever shrink, so once one is below the sum's last bit the rest
// cannot change it and the loop stops. Past kSeriesFreedom degrees (a table
// of billions of rows) the series would take seconds; there t is normal but
// for a correction of order 1/freedom, which a transformed normal tail keeps
// to an error of order 1/freedom^2, under 1e-12 there (the series' own
// rounding is larger from about there on).
double KSLinearRegr::StudentTTail(double t, int64 freedom)
{
	if (freedom > kSeriesFreedom) {
		const double nu = double(freedom);
		double z = std::fabs(t) * (1 - 1 / (4 * nu)) / std::sqrt(1 + t * t / (2 * nu));
		return std::erfc(z / std::sqrt(2.0));
	}
	const double nu = double(freedom);
	double theta = std::atan(std::fabs(t) / std::sqrt(nu));
	double c = std::cos(theta);
	double s = std::sin(theta);
	double c2 = c * c;
	double term = 1;
	double p;
	if (freedom % 2 == 0) {
		double sum = 1;
		for (int64 i = 2; i <= freedom - 2 && term >= sum * kNegligible; i += 2) {
			term *= c2 * (i - 1.0) / i;
			sum += term;
		}
		p = 1 - s * sum;
	} else {
		// One degree of freedom (the Cauchy tail 1 - 2 theta / pi) has no
		// sine term; from three on the sum starts at cos theta.
		double sum = freedom > 1 ? c : 0;
		for (int64 i = 3; i <= freedom - 2 && term >= sum * kNegligible; i += 2) {
			term *= c2 * (i - 1.0) / i;
			sum += term * c;
		}
		p = 1 - (theta + s * sum) * kTwoOverPi;
	}
	if (p < 0)
		return 0;
	return p > 1 ? 1 : p;
}
