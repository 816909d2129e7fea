// KMFunctBase: the base of everything the graph samples (y = f(x)) or uses to map
// values onto an axis. Each operation records in the math-error flag whether it
// could produce a result; the graph lifts its pen where MathError() is true.
#pragma once

#include "platform/support/SupportDefs.h"

class KMFunctBase
{
public:
	KMFunctBase() = default;
	KMFunctBase(const KMFunctBase&) = default;
	KMFunctBase& operator=(const KMFunctBase&) = default;
	virtual ~KMFunctBase() = default;

	// The base has no function to offer: both report a math error and give 0.
	virtual float CalcYFromX(float x);
	virtual bool MathError() const { return fMathErr != 0; }
	// Data value to axis coordinate and back; the base reports a math error.
	virtual float XformTo(float value);
	virtual float XformFrom(float transformed);

protected:
	// 0 when the last operation succeeded; failing operations store -1 (or their
	// own non-zero code).
	int32 fMathErr = 0;
};
