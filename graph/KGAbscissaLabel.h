// KGAbscissaLabel: the caption below the X axis, centred.
#pragma once

#include "platform/interface/BStringView.h"

class KGAbscissaLabel : public BStringView
{
public:
	KGAbscissaLabel(BRect frame, const char* name, const char* text, uint32 resizingMode,
	                uint32 flags);
};
