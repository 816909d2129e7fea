// IdentityLine: the line y = x, drawn for reference beside a set's points.
#pragma once

#include "graph/KMFunctBase.h"

class IdentityLine : public KMFunctBase
{
public:
	float CalcYFromX(float x) override
	{
		fMathErr = 0;
		return x;
	}
};
