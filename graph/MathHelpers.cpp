// The graph library's math helpers and their shared error flag.
#include "graph/MathHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

uint8 fuMathErr = 0;

namespace {

// ln(x) times a factor, with the domain check the logarithms share.
float ScaledLog(float x, double factor)
{
	// Negated so that NaN, for which every ordered comparison is false, counts as a bad argument
	// too.
	if (!(x > 0)) {
		fuMathErr = 1;
		return 0.0f;
	}
	fuMathErr = 0;
	return float(std::log(double(x)) * factor);
}

} // namespace

float BLog(float x)
{
	return ScaledLog(x, 1.4426950409);
}

float CLog(float x)
{
	return ScaledLog(x, 0.4342944819);
}

float LogOfBase(float x, float base)
{
	if (!(x > 0) || !(base > 0)) {
		fuMathErr = 1;
		return 0.0f;
	}
	fuMathErr = 0;
	return float(std::log(double(x)) / std::log(double(base)));
}

float Power(float base, float p)
{
	return float(std::pow(double(base), double(p)));
}

float Root(float x, float n)
{
	fuMathErr = 0;
	if (x == 0)
		return 0.0f;
	if (n == 0) {
		fuMathErr = 1;
		return 0.0f;
	}
	bool negative = x < 0;
	if (negative) {
		bool whole = IntPart(n) == n;
		// Only a whole, odd n gives a negative x a real root; n = 2 or n = 2.5 ends here with the
		// flag set.
		if (!whole || std::fmod(double(n), 2.0) == 0) {
			fuMathErr = 1;
			return 0.0f;
		}
	}
	fuMathErr = 0;
	// The logarithm needs a positive argument, so the root is taken of |x| and the sign put back
	// after: x = -8 with n = 3 gives exp(2.0794 / 3) = 2, then -2.
	float result = float(std::exp(std::log(std::fabs(double(x))) / double(n)));
	return negative ? -result : result;
}

float IntPart(float x)
{
	fuMathErr = 0;
	return std::trunc(x);
}

float FractPart(float x)
{
	fuMathErr = 0;
	// Infinity minus infinity would be NaN, so an infinite x gives a zero of its own sign.
	if (std::isinf(x))
		return std::copysign(0.0f, x);
	return x - std::trunc(x);
}

int32 Exponent(float x)
{
	fuMathErr = 0;
	int exponent = 0;
	std::frexp(x, &exponent);
	return exponent;
}

uint8 MathErr()
{
	return fuMathErr;
}

double ShortestDecimal(float x)
{
	char text[32];
	// to_chars writes no terminator, so one byte is held back for the one strtod needs.
	std::to_chars_result end = std::to_chars(text, text + sizeof(text) - 1, x);
	*end.ptr = '\0';
	return strtod(text, nullptr);
}
