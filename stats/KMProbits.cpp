// The probit transform and its inverse.
#include "stats/KMProbits.h"

#include <cmath>

namespace {

// The leading zero is the constant term Horner expects, since this series starts at t.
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
	double a = std::fabs(double(probit) - 5.0);
	double density = std::exp(-a * a / 2) * kOneOverSqrtTwoPi;
	double t = 1.0 / (1.0 + 0.2316419 * a);
	double tail = density * Horner(t, kTailCoefficients, 6);
	// By symmetry one tail serves both sides: probits 4 and 6 both give a = 1 and tail 0.1587,
	// hence 15.87 % and 84.13 %.
	double q = probit < 5.0f ? tail : 1.0 - tail;
	return float(q * 100.0);
}
