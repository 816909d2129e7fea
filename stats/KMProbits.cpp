// The probit transform and its inverse.
#include "KMProbits.h"

#include <cmath>

namespace {

const float kTailCoefficients[] = {0.0f,         0.319381530f,  -0.356563782f,
                                   1.781477937f, -1.821255978f, 1.330274429f};
const double kOneOverSqrtTwoPi = 0.3989422804014327;

} // namespace

float KMProbits::XformTo(float percent)
{
	float probit;
	fMathErr = Probit(percent, probit) ? 0 : 1;
	return probit;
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
