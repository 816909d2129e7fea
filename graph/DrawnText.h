// A text a table view drew and where it began (the left end of its
// baseline), kept so that what a view shows can be read back without
// reading its pixels.
#pragma once

#include <string>

#include "platform/support/BPoint.h"

struct SDrawnText
{
	std::string text;
	BPoint where;
};
