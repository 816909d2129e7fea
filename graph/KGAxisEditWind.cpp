// The axis editor window.
#include "graph/KGAxisEditWind.h"

#include "graph/KGAxisEdit.h"
#include "graph/KGPanelView.h"

// Wraps a single panel in a window that Escape can close. The setters do no work of their own:
// axis settings and captions go to the panel's X or Y editor, and mark, colour and reply target to
// the panel itself. The constructor creates the panel before anything else uses it, so the setters
// can be called as soon as the window exists.
KGAxisEditWind::KGAxisEditWind(BRect frame, bool plotOptions, const char* title, window_look look,
                               window_feel feel, uint32 flags)
    : BWindow(frame, title, look, feel, flags | B_CLOSE_ON_ESCAPE, B_CURRENT_WORKSPACE)
{
	// Once added, the panel belongs to the window's view tree, which deletes it; fPanel only
	// refers to it.
	fPanel = new KGPanelView(Bounds(), plotOptions, "wgpanelview", B_FOLLOW_ALL, B_WILL_DRAW);
	AddChild(fPanel);
	// Return in a field applies the axes as Apply does; Escape closes the editor.
	SetDefaultButton(fPanel->ApplyButton());
}

bool KGAxisEditWind::QuitRequested()
{
	return true;
}

void KGAxisEditWind::SetXDefaults(const KGGraphAxis* axis)
{
	fPanel->XEditor()->SetDefaultVals(axis);
}

void KGAxisEditWind::SetYDefaults(const KGGraphAxis* axis)
{
	fPanel->YEditor()->SetDefaultVals(axis);
}

void KGAxisEditWind::SetXLabel(const char* label)
{
	fPanel->XEditor()->SetLabel(label);
}

void KGAxisEditWind::SetYLabel(const char* label)
{
	fPanel->YEditor()->SetLabel(label);
}

void KGAxisEditWind::SetPlotMarkDefault(EPlotMark mark)
{
	fPanel->SetPlotMark(mark);
}

void KGAxisEditWind::SetPlotColorDefault(rgb_color color)
{
	fPanel->SetPlotColor(color);
}

void KGAxisEditWind::SetTarget(BMessenger* target)
{
	fPanel->SetTarget(target);
}
