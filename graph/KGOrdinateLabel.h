// KGOrdinateLabel: the caption left of the Y axis, in its view font turned by
// 90° so that it reads from bottom to top, centred along the axis.
#pragma once

#include "platform/interface/BStringView.h"

class KGOrdinateLabel : public BStringView
{
public:
	KGOrdinateLabel(BRect frame, const char* name, const char* text, uint32 resizingMode,
	                uint32 flags);

	void Draw(BRect updateRect) override;
};
