// Every figure a regression gives, so that two ways of feeding it can be
// compared to the last bit.
#pragma once

#include <vector>

#include "stats/KSLinearRegr.h"

inline std::vector<float> RegressionFigures(const KSLinearRegr& regr)
{
	return {float(regr.PointsIn()),
	        float(regr.PointsOut()),
	        regr.MeanX(),
	        regr.MeanY(),
	        regr.StdDevX(),
	        regr.StdDevY(),
	        regr.RegressionSlope(),
	        regr.RegressionIntercept(),
	        regr.RegressionSDSlope(),
	        regr.RegressionSDIntercept(),
	        regr.RegressionStdError(),
	        regr.CorrelRValue(),
	        regr.CorrelTValue(),
	        regr.PValue(),
	        float(regr.RegressionValid()),
	        float(regr.ProbabilityValid())};
}
