// The probit transform and its inverse.
#include "KMProbits.h"

#include <cmath>

namespace {

const float kQuantileNumerator[] = {2.515517f, 0.802853f, 0.010328f};
const float kQuantileDenominator[] = {1.0f, 1.432788f, 0.189269f, 0.001308f};
const float kTailCoefficients[] = {0.0f,         0.319381530f,  -0.356563782f,
                                   1.781477937f, -1.821255978f, 1.330274429f};
const double kOneOverSqrtTwoPi = 0.3989422804014327;

} // namespace

float KMProbits::Series(float x, const float* coefficients, int n)
{
	float result = 0.0f;
	for (int i = n - 1; i >= 0; i--)
		result = result * x + coefficients[i];
	return result;
}

float KMProbits::XformTo(float percent)
{
	float p = percent / 100.0f;
	if (!(p > 0 && p < 1)) {
		fMathErr = 1;
		return 0.0f;
	}
	fMathErr = 0;
	bool upper = p > 0.5f;
	if (upper)
		p = 1.0f - p;
	// sqrt(ln(1 / p^2)), taken as sqrt(-2 ln p) so that a tiny p cannot
	// underflow in the square.
	float t = std::sqrt(-2.0f * std::log(p));
	float z = t - Series(t, kQuantileNumerator, 3) / Series(t, kQuantileDenominator, 4);
	if (!upper)
		z = -z;
	return z + 5.0f;
}

float KMProbits::XformFrom(float probit)
{
	fMathErr = 0;
	bool lower = probit < 5.0f;
	float a = std::fabs(probit - 5.0f);
	float density = float(std::exp(-double(a) * a / 2) * kOneOverSqrtTwoPi);
	float t = 1.0f / (1.0f + 0.2316419f * a);
	float q = 1.0f - density * Series(t, kTailCoefficients, 6);
	if (lower)
		q = 1.0f - q;
	return q * 100.0f;
}
