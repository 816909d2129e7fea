// PlotSetBox: a set's box in a plotter's side panel: grey, with an Apply
// button that posts the box's choice for its set to the application. A
// plotter's box derives from it, adds its table and controls and says what
// Apply sends.
#pragma once

#include "platform/interface/BView.h"

class BButton;

class PlotSetBox : public BView
{
public:
	enum
	{
		kMsgApply = 'AChg'
	};

	PlotSetBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	void AttachedToWindow() override;
	void MessageReceived(BMessage* message) override;

	// The 'SDsp' Apply posts to the application; the caller owns it.
	virtual BMessage* MakeDisplayMessage() const = 0;

	BButton* ApplyButton() const { return fApply; }

private:
	BButton* fApply;
};
