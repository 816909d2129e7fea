// EDistType: what the distribution plot shows, and the form of its fitted curve.
#pragma once

#include "SupportDefs.h"

enum EDistType : int32
{
	// Group counts; the fit gives the expected count per group.
	eDistHistogram = 0,
	// Cumulative percentile against value; the fit gives its percentage.
	eDistPercentile = 1,
	// Standard deviations against value; the fit is a straight line.
	eDistProbit = 2,
};
