// The plot-mark pop-up control.
#include "graph/KGPlotMarkMenu.h"

#include <iterator>

#include "graph/KBitmapMenuItem.h"
#include "platform/interface/BBitmap.h"
#include "platform/interface/BPopUpMenu.h"
#include "platform/interface/BStringView.h"

namespace {

// The marked item of a pop-up menu is the control's whole choice. Items are added in the order of
// kPlotMarks, so an item's index is also its table index, which PlotMark and SetDefaultMark rely
// on. MouseDown changes the marked item and Draw shows its bitmap.
constexpr float kBoxWidth = 24;
constexpr float kBoxHeight = 18;

} // namespace

KGPlotMarkMenu::KGPlotMarkMenu(BRect frame, const char* name, const char* label, BMessage* message)
    : BControl(frame, name, label, message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fMenu(new BPopUpMenu("pmark", true, true, B_ITEMS_IN_COLUMN)),
      fBox(BRect(0, 0, kBoxWidth, kBoxHeight).InsetByCopy(2, 2))
{
	for (const SPlotMarkEntry& entry : kPlotMarks) {
		auto* item = new KBitmapMenuItem("", nullptr, 0, 0);
		item->AddBitmap(entry.code);
		fMenu->AddItem(item);
	}
	fMenu->ItemAt(0)->SetMarked(true);
	if (label != nullptr) {
		fCaption = new BStringView(BRect(0, 0, 5, 18), "", label, B_FOLLOW_LEFT | B_FOLLOW_TOP);
		AddChild(fCaption);
	}
}

KGPlotMarkMenu::~KGPlotMarkMenu()
{
	// The menu is never added as a child, so it is deleted here; the caption is a child and goes
	// with the view.
	delete fMenu;
}

EPlotMark KGPlotMarkMenu::PlotMark() const
{
	int32 index = fMenu->FindMarkedIndex();
	if (index < 0 || index >= int32(std::size(kPlotMarks)))
		return eMarkDot;
	return kPlotMarks[index].mark;
}

void KGPlotMarkMenu::SetDefaultMark(EPlotMark mark)
{
	for (size_t i = 0; i < std::size(kPlotMarks); i++) {
		if (kPlotMarks[i].mark != mark)
			continue;
		if (BMenuItem* item = fMenu->ItemAt(int32(i)); item != nullptr) {
			// The menu is in radio mode, so marking this item unmarks the previous one.
			item->SetMarked(true);
			Invalidate();
		}
		return;
	}
}

void KGPlotMarkMenu::ResizeToPreferred()
{
	float w = 0, h = 15;
	if (fCaption != nullptr) {
		fCaption->ResizeToPreferred();
		w = fCaption->Bounds().Width();
		h = fCaption->Bounds().Height();
	}
	// A caption 60 by 15 gives a control 90 by 19, with the box starting at 64.
	ResizeTo(w + kBoxWidth + 6, h + 4);
	if (fCaption != nullptr) {
		fCaption->MoveTo(2, 2);
		fBox.OffsetTo(fCaption->Frame().right + 2, 2);
	} else {
		fBox.OffsetTo(2, 2);
	}
}

void KGPlotMarkMenu::GetPreferredSize(float* width, float* height)
{
	*width = Bounds().Width();
	*height = Bounds().Height();
}

void KGPlotMarkMenu::AllAttached()
{
	BControl::AllAttached();
	// Moves the box to the right of the caption; the constructor leaves both in the top-left
	// corner.
	ResizeToPreferred();
}

void KGPlotMarkMenu::Draw(BRect)
{
	SetHighColor(0, 0, 0);
	auto* item = dynamic_cast<KBitmapMenuItem*>(fMenu->FindMarked());
	if (item != nullptr && item->BitMap() != nullptr) {
		BRect picture = item->BitMap()->Bounds();
		// fBox is already inset by 2, hence the −2: a picture 16 wide starts 2 inside the box,
		// which is 20 wide.
		DrawBitmap(item->BitMap(), BPoint(fBox.left + (kBoxWidth - picture.Width()) / 2 - 2,
		                                  fBox.top + (kBoxHeight - picture.Height()) / 2 - 2));
	}
	StrokeRoundRect(fBox, 2, 2);
}

void KGPlotMarkMenu::MouseDown(BPoint where)
{
	if (!fBox.Contains(where))
		return;
	// Runs until the menu closes, without sending the item's message; closing it without a choice
	// returns null and keeps the old mark.
	BMenuItem* chosen = fMenu->Go(ConvertToScreen(fBox.LeftTop()), false, true);
	if (chosen != nullptr)
		chosen->SetMarked(true);
	Invalidate();
}
