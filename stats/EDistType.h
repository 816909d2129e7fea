// EDistType: what the distribution plot shows, and the form of its fitted curve.
//   eDistHistogram   group counts; the fit gives the expected count per group.
//   eDistPercentile  cumulative percentile against value; the fit gives its
//                    percentage.
//   eDistProbit      standard deviations against value; the fit is a straight
//                    line.
// The types, their commands and names are listed once, in DistTypes.def.
#pragma once

#include "platform/support/SupportDefs.h"

enum EDistType : int32
{
#define QV_DIST_TYPE(name, number, command, item, plotName) eDist##name = number,
#include "stats/DistTypes.def"
#undef QV_DIST_TYPE
};

struct SDistTypeEntry
{
	EDistType type;
	uint32 command;
	const char* menuItem;
	const char* plotName;
};

// Every plot type in menu order.
constexpr SDistTypeEntry kDistTypes[] = {
#define QV_DIST_TYPE(name, number, command, item, plotName) {eDist##name, command, item, plotName},
#include "stats/DistTypes.def"
#undef QV_DIST_TYPE
};
