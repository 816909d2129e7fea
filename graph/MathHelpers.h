// Free math helpers of the graph library. The ones that check their domain set
// the process-wide flag fuMathErr: 0 after a good argument, 1 after a bad one.
#pragma once

#include "platform/support/SupportDefs.h"

// Not guarded by a lock: the graph calls these from one thread and reads the flag
// right after the call it checks.
extern uint8 fuMathErr;

// Base-2 and base-10 logarithms; 0 with fuMathErr set for x <= 0.
float BLog(float x);
float CLog(float x);
// ln(x) / ln(base); 0 with fuMathErr set unless x > 0 and base > 0.
float LogOfBase(float x, float base);
// base to the power p, computed in double; never touches fuMathErr.
float Power(float base, float p);
// The n-th root; a negative x needs a whole, odd n. 0 with fuMathErr set otherwise.
float Root(float x, float n);
// Integer part (toward zero) and fractional part (sign of x).
float IntPart(float x);
float FractPart(float x);
// e such that x = m * 2^e with 0.5 <= |m| < 1; 0 for x = 0.
int32 Exponent(float x);
uint8 MathErr();

// The decimal a float stands for, as a double: the shortest decimal that reads
// back as the float (0.1f gives 0.1, not 0.100000001490116). Grids laid from
// a float start in float steps are reckoned from these, so that a boundary
// meant to be 2.7 is 2.7f and not a float or two beside it.
double ShortestDecimal(float x);
