// BScrollBar: a scroll bar on a QScrollBar that scrolls its target view. The
// target scrolls by moving inside its parent: a target taller (or wider) than
// what its parent shows, like a stack of boxes sized to hold them all, shows
// its far part as the value grows; the target's own bounds do not scroll.
// Moved elsewhere by its owner, the target takes its place from the bar again
// at the next change of value.
#pragma once

#include "platform/interface/BView.h"

class QScrollBar;

class BScrollBar : public BView
{
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	           orientation direction);

	// The value is kept in the range; the target follows.
	void SetValue(float value);
	float Value() const;
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	// The part of the whole the target's parent shows (0 … 1), the size of the thumb.
	void SetProportion(float proportion);
	float Proportion() const { return fProportion; }
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	// The target's place at value 0 is where it is now, less the value.
	void SetTarget(BView* target);
	BView* Target() const { return fTarget; }
	orientation Orientation() const { return fOrientation; }

	// Hook: the value changed; moves the target.
	virtual void ValueChanged(float newValue);
	void GetPreferredSize(float* width, float* height) override;

private:
	friend class BScrollView;

	void _ApplyPageStep();

	QScrollBar* fBar;
	BView* fTarget = nullptr;
	BPoint fTargetOrigin;
	orientation fOrientation;
	float fProportion = 0;
	float fLargeStep = 10;
};

// The toolkit's breadth of a scroll bar in pixels: what a scroll view adds to
// its target's width for a vertical bar.
float scroll_bar_breadth();
