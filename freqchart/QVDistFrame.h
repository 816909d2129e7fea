// QVDistFrame: the side panel's content, the sets' boxes stacked 5 pixels
// apart in the order the sets arrived. It draws nothing itself.
#pragma once

#include <vector>

#include "BView.h"

class QVDistData;
class QVDistView;

class QVDistFrame : public BView
{
public:
	QVDistFrame(BRect frame, const char* name, uint32 resizingMode, uint32 flags);

	// A new box for the set, then the stack laid out again; locks the window.
	void AddDisplay(QVDistData* set);
	QVDistView* DisplayView(long index) const;
	long CountDisplays() const { return long(fDisplays.size()); }
	// Every box redraws with its set's current statistics; locks the window.
	void RefreshDisplays();
	// Boxes at (5, 5), (5, 5 + h + 5), …; the frame 10 wider than a box.
	void ResizeToPreferred() override;
	void GetPreferredSize(float* width, float* height) override;

private:
	std::vector<QVDistView*> fDisplays;
};
