// ERegrLineType: the line drawn for a set in fitchart; the value is the item
// index in the set display's line menu.
#pragma once

#include "SupportDefs.h"

enum ERegrLineType : int32
{
	eNoLine = 0,
	eRegressionLine = 1,
	// y = x, for reference.
	eIdentityLine = 2,
	// Segments joining the set's normal points in record order.
	ePointToPoint = 3,
};
