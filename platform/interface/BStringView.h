// BStringView: one line of text drawn in the view's font and high colour.
#pragma once

#include <string>

#include "platform/interface/BView.h"

class BStringView : public BView
{
public:
	BStringView(BRect frame, const char* name, const char* text,
	            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);

	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	void GetPreferredSize(float* width, float* height) override;

	void SetText(const char* text);
	const char* Text() const { return fText.c_str(); }
	void SetAlignment(alignment flag);
	alignment Alignment() const { return fAlign; }

private:
	std::string fText;
	alignment fAlign = B_ALIGN_LEFT;
};
