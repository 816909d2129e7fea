// KGPlotMarkMenu: a box showing the current plot mark's picture; clicking it
// opens a pop-up menu of the nine offered marks. Nothing is sent: the owner
// reads PlotMark() when it needs the mark.
//
// Items, in order: none, dot, plus, small circle, diamond, large circle,
// filled dot, filled small circle, filled large circle; item 0 is mark −2
// and item i > 0 is mark i − 1.
#pragma once

#include "graph/EPlotMark.h"
#include "platform/interface/BControl.h"

class BPopUpMenu;
class BStringView;

class KGPlotMarkMenu : public BControl
{
public:
	// Takes ownership of `message`, which the control never sends.
	KGPlotMarkMenu(BRect frame, const char* name, const char* label, BMessage* message);
	~KGPlotMarkMenu() override;

	// The mark of the marked item; eMarkDot when none is marked.
	EPlotMark PlotMark() const;
	// Marks the item of `mark`; a mark without an item changes nothing.
	void SetDefaultMark(EPlotMark mark);

	void ResizeToPreferred() override;
	void GetPreferredSize(float* width, float* height) override;
	void AllAttached() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;

	BPopUpMenu* Menu() const { return fMenu; }
	BRect Box() const { return fBox; }

private:
	BPopUpMenu* fMenu;
	BStringView* fCaption = nullptr;
	BRect fBox;
};
