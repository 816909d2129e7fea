// KMProbits: cumulative percentage to probit (the standard normal deviate plus
// 5, so 50 % is 5 and 84.13 % is 6) and back, by rational approximations good to
// about 4.5e-4 probits and 7.5e-8 in probability.
#pragma once

#include "KMFunctBase.h"

class KMProbits : public KMFunctBase
{
public:
	~KMProbits() override = default;

	// Defined for 0 < percent < 100; outside, math error 1 and 0.
	float XformTo(float percent) override;
	// Defined everywhere.
	float XformFrom(float probit) override;

	// coefficients[0] + coefficients[1] x + ... + coefficients[n-1] x^(n-1),
	// by Horner's rule in single precision.
	static float Series(float x, const float* coefficients, int n);
};
