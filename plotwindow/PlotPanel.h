// PlotPanel: a plotter's side panel content, the sets' boxes stacked 5 pixels
// apart in the order they were added. It draws nothing itself; a plotter's
// panel derives from it and makes the boxes.
#pragma once

#include <vector>

#include "platform/interface/BView.h"

class PlotPanel : public BView
{
public:
	PlotPanel(BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	long CountDisplays() const { return long(fBoxes.size()); }
	// The box goes (deleted) and those below it move up; locks the window.
	void RemoveDisplay(long index);
	// Boxes at (5, 5), (5, 5 + h + 5), …; the frame 10 wider than a box.
	void ResizeToPreferred() override;
	void GetPreferredSize(float* width, float* height) override;

protected:
	// Appends the box as a child below the others and lays out only it (the
	// boxes above keep their places); locks the window.
	void AddBox(BView* box);
	// nullptr out of range.
	BView* Box(long index) const;

private:
	// Lays the box out at (5, fNextTop) and moves fNextTop 5 past it; gives
	// the box's width.
	float _Place(BView* box);

	std::vector<BView*> fBoxes;
	// Where the next box goes.
	float fNextTop = 5;
};
