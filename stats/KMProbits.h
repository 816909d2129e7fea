// KMProbits: cumulative percentage to probit (the standard normal deviate plus
// 5, so 50 % is 5 and 84.13 % is 6) and back, by rational approximations good to
// about 4.5e-4 probits and 7.5e-8 in probability.
#pragma once

#include <cmath>

#include "graph/KMFunctBase.h"

class KMProbits : public KMFunctBase
{
public:
	~KMProbits() override = default;

	// Defined for 0 < percent < 100; outside, math error 1 and 0.
	float XformTo(float percent) override;
	// Defined everywhere. Worked out in double: the lower tail is the small
	// term itself, not 1 minus the upper side, so it keeps its relative
	// accuracy far below 1 %.
	float XformFrom(float probit) override;

	// coefficients[0] + coefficients[1] x + ... + coefficients[n-1] x^(n-1),
	// by Horner's rule in single precision.
	static float Series(float x, const float* coefficients, int n)
	{
		return Horner(x, coefficients, n);
	}

	// The same in the precision of x, whatever the coefficients are stored in.
	template <typename Real, typename Coefficient>
	static Real Horner(Real x, const Coefficient* coefficients, int n)
	{
		Real result = 0;
		for (int i = n - 1; i >= 0; i--)
			result = result * x + coefficients[i];
		return result;
	}

	// What XformTo computes, without the error flag: false outside
	// 0 < percent < 100. Inline, so that a loop over many percentages keeps
	// the arithmetic of one beside the next.
	static bool Probit(float percent, float& probit)
	{
		static constexpr float kNumerator[] = {2.515517f, 0.802853f, 0.010328f};
		static constexpr float kDenominator[] = {1.0f, 1.432788f, 0.189269f, 0.001308f};
		float p = percent / 100.0f;
		if (!(p > 0 && p < 1)) {
			probit = 0.0f;
			return false;
		}
		bool upper = p > 0.5f;
		if (upper)
			p = 1.0f - p;
		// sqrt(ln(1 / p^2)), taken as sqrt(-2 ln p) so that a tiny p cannot
		// underflow in the square.
		float t = std::sqrt(-2.0f * std::log(p));
		float z = t - Series(t, kNumerator, 3) / Series(t, kDenominator, 4);
		probit = (upper ? z : -z) + 5.0f;
		return true;
	}
};
