// KGOdometer: the data coordinates under the pointer, fed by the graph it is
// attached to. Inside the plot area it shows both values with one digit more
// than the axis labels; elsewhere its values are empty.
//
// Horizontal:  [X = ][x value][Y = ][y value]
// Vertical:    [X = ][x value]
//              [Y = ][y value]
#pragma once

#include "platform/interface/BView.h"
#include "services/Formatting.h"

class BStringView;
class KGStdGraph;

class KGOdometer : public BView
{
public:
	// Attaches itself to `graph` (which may be nullptr).
	KGOdometer(KGStdGraph* graph, BRect frame, bool vertical, const char* name,
	           const char* xCaption, const char* yCaption, uint32 resizingMode, uint32 flags);
	// Detaches itself from its graph.
	~KGOdometer() override;

	// Sizes the captions and values and takes the number formats from the
	// graph's axes; run it again after the axes change.
	void ResizeToPreferred() override;
	// Shows the values at a graph position; (−1, −1) blanks them.
	void Update(BPoint where);

	void SetHighColor(rgb_color color) override;
	void SetLowColor(rgb_color color) override;
	void SetViewColor(rgb_color color) override;

	// The graph is going away: the odometer stays blank from now on.
	void ForgetGraph() { fGraph = nullptr; }

	const char* XText() const;
	const char* YText() const;

private:
	BStringView* fXCaption;
	BStringView* fYCaption;
	BStringView* fXValue;
	BStringView* fYValue;
	KGStdGraph* fGraph;
	int32 fXPrecision = 3;
	int32 fYPrecision = 3;
	ERealFormat fXFormat = eFormatSignificant;
	ERealFormat fYFormat = eFormatSignificant;
	bool fVertical;
};
