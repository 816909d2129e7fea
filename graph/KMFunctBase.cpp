// The function base: nothing to evaluate, so every operation fails.
#include "graph/KMFunctBase.h"

float KMFunctBase::CalcYFromX(float)
{
	fMathErr = -1;
	return 0.0f;
}

float KMFunctBase::XformTo(float)
{
	fMathErr = -1;
	return 0.0f;
}

float KMFunctBase::XformFrom(float)
{
	fMathErr = -1;
	return 0.0f;
}
