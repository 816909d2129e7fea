// A group width the histogram curve reads as the application's while the
// object lives.
#pragma once

#include "stats/QVDistFit.h"

class FixedGroupWidth : public QVGroupWidthSource
{
public:
	explicit FixedGroupWidth(float width) : fWidth(width) { QVDistFit::SetGroupWidthSource(this); }
	~FixedGroupWidth() override { QVDistFit::SetGroupWidthSource(nullptr); }
	FixedGroupWidth(const FixedGroupWidth&) = delete;
	FixedGroupWidth& operator=(const FixedGroupWidth&) = delete;

	float GroupWidth() const override { return fWidth; }

	float fWidth;
};
