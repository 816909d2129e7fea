// The status of a record and the default mark colour, the same in both
// data-model generations.
#pragma once

#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

enum EDataStatus : int32
{
	eDataNormal = 0,
	eDataMarked = 1,     // the mark colour tells marks apart
	eDataSuppressed = 2, // left out of the statistics
	eDataDeleted = 3,
};

constexpr rgb_color kDefaultMarkColor = {255, 0, 0, 0};
