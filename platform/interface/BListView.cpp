// List views drawn row by row through their items.
#include "platform/interface/BListView.h"

#include <algorithm>

#include "platform/interface/BListItem.h"
#include "platform/interface/BWindow.h"

namespace {

// Rows one notch of the wheel scrolls.
constexpr float kWheelRows = 3;

} // namespace

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(nullptr, nullptr), fType(type)
{
}

BListView::~BListView() = default;

void BListView::AttachedToWindow()
{
	// A target set before the list was attached is kept; the window is the fallback.
	if (!HasTarget() && Window() != nullptr)
		SetTarget(Window());
}

void BListView::Draw(BRect updateRect)
{
	for (int32 i = 0; i < CountItems(); i++) {
		BRect frame = ItemFrame(i);
		// Rows are stacked downwards in index order, so the first one below the update rectangle
		// ends the drawing.
		if (frame.top > updateRect.bottom)
			break;
		if (frame.bottom >= updateRect.top)
			fItems[i]->DrawItem(this, frame, true);
	}
	if (!IsFocus())
		return;
	BRect focus = CurrentSelection() >= 0 ? ItemFrame(CurrentSelection()) : Bounds();
	rgb_color high = HighColor();
	SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
	StrokeRect(focus);
	SetHighColor(high);
}

void BListView::MouseDown(BPoint where)
{
	int32 index = IndexOf(where);
	if (index < 0)
		return;
	int32 clicks = 1;
	if (Window() != nullptr && Window()->CurrentMessage() != nullptr)
		clicks = Window()->CurrentMessage()->FindInt32("clicks", 0);
	bool extend = fType == B_MULTIPLE_SELECTION_LIST && (modifiers() & B_SHIFT_KEY);
	// The row is selected before the list is invoked, so a receiver that asks for the current
	// selection finds the row clicked.
	Select(index, extend);
	if (clicks >= 2 && Message() != nullptr)
		Invoke();
}

void BListView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || IsEmpty())
		return;
	// With nothing selected this is -1: both arrows then go to row 0, and the page keys count from
	// row 0. At the ends the arrows stay put: in a list of five rows, Down on row 4 gives min(5,
	// 4) = 4.
	int32 current = CurrentSelection();
	int32 last = CountItems() - 1;
	int32 next = current;
	switch (bytes[0]) {
	case B_UP_ARROW:
		next = current <= 0 ? 0 : current - 1;
		break;
	case B_DOWN_ARROW:
		next = current < 0 ? 0 : std::min(current + 1, last);
		break;
	case B_PAGE_UP:
		next = _PageFrom(std::max(current, 0), -1);
		break;
	case B_PAGE_DOWN:
		next = _PageFrom(std::max(current, 0), 1);
		break;
	case B_HOME:
		next = 0;
		break;
	case B_END:
		next = last;
		break;
	case B_ENTER:
		if (Message() != nullptr)
			Invoke();
		return;
	default:
		BView::KeyDown(bytes, numBytes);
		return;
	}
	// Selecting without extending reduces a multiple selection to this row, so ScrollToSelection,
	// which looks at the first selected row, scrolls to the right one.
	Select(next);
	ScrollToSelection();
}

void BListView::MessageReceived(BMessage* message)
{
	if (message->what != B_MOUSE_WHEEL_CHANGED || IsEmpty()) {
		BView::MessageReceived(message);
		return;
	}
	float notches = 0;
	message->FindFloat("be:wheel_delta_y", &notches);
	// The first row's height stands for that of the others: one notch over rows 13 high scrolls 1
	// * 3 * 13 = 39.
	_ScrollClamped(notches * kWheelRows * fItems[0]->Height());
}

void BListView::ScrollToSelection()
{
	BRect item = ItemFrame(CurrentSelection());
	if (!item.IsValid())
		return;
	BRect bounds = Bounds();
	if (item.top < bounds.top)
		ScrollBy(0, item.top - bounds.top);
	else if (item.bottom > bounds.bottom)
		ScrollBy(0, item.bottom - bounds.bottom);
}

int32 BListView::_PageFrom(int32 index, int32 direction) const
{
	BRect item = ItemFrame(index);
	// Frames include their last pixel, hence the + 1. With bounds of height 129 and rows 13 high,
	// a page down from row 2 goes from 26 to 156, the top of row 12. A point beyond either end
	// hits no row and falls back to the first or last.
	float y = item.top + direction * (Bounds().Height() + 1);
	int32 target = IndexOf(BPoint(0, y));
	if (target >= 0)
		return target;
	return direction < 0 ? 0 : CountItems() - 1;
}

void BListView::_ScrollClamped(float dy)
{
	BRect bounds = Bounds();
	// The list must not be empty here; MessageReceived checks that. Twenty rows of 13 end at 259,
	// so bounds of height 129 can scroll down to 130; content shorter than the view gives 0.
	float contentBottom = ItemFrame(CountItems() - 1).bottom;
	float maxTop = std::max(0.0f, contentBottom - bounds.Height());
	ScrollTo(bounds.left, std::clamp(bounds.top + dy, 0.0f, maxTop));
}

void BListView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	BFont current;
	// The font is read back because the mask may have let through just part of the one passed in.
	GetFont(&current);
	for (BListItem* item : fItems)
		item->Update(this, &current);
	Invalidate();
}

bool BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool BListView::AddItem(BListItem* item, int32 index)
{
	if (item == nullptr || index < 0 || index > CountItems())
		return false;
	BFont font;
	GetFont(&font);
	// The row needs its height before it joins the list, since ItemFrame and IndexOf add up the
	// heights of the rows.
	item->Update(this, &font);
	fItems.insert(fItems.begin() + index, item);
	Invalidate();
	return true;
}

BListItem* BListView::RemoveItem(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr)
		return nullptr;
	fItems.erase(fItems.begin() + index);
	Invalidate();
	return item;
}

bool BListView::RemoveItem(BListItem* item)
{
	// An item that is not in the list gives index -1, which ends in false.
	return RemoveItem(IndexOf(item)) != nullptr;
}

void BListView::MakeEmpty()
{
	fItems.clear();
	Invalidate();
}

BListItem* BListView::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

int32 BListView::IndexOf(const BListItem* item) const
{
	for (int32 i = 0; i < CountItems(); i++)
		if (fItems[i] == item)
			return i;
	return -1;
}

int32 BListView::IndexOf(BPoint point) const
{
	float top = 0;
	for (int32 i = 0; i < CountItems(); i++) {
		float bottom = top + fItems[i]->Height() - 1;
		if (point.y >= top && point.y <= bottom)
			return i;
		top = bottom + 1;
	}
	return -1;
}

BRect BListView::ItemFrame(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return BRect();
	float top = 0;
	for (int32 i = 0; i < index; i++)
		top += fItems[i]->Height();
	return BRect(0, top, Bounds().right, top + fItems[index]->Height() - 1);
}

void BListView::Select(int32 index, bool extend)
{
	BListItem* item = ItemAt(index);
	if (item == nullptr)
		return;
	// Selection is stored in the items themselves, so a redraw is asked for just when one of their
	// flags really changes.
	bool changed = !item->IsSelected();
	if (!extend || fType == B_SINGLE_SELECTION_LIST) {
		for (BListItem* other : fItems) {
			if (other != item && other->IsSelected()) {
				other->Deselect();
				changed = true;
			}
		}
	}
	item->Select();
	if (changed)
		Invalidate();
}

int32 BListView::CurrentSelection(int32 index) const
{
	for (int32 i = 0; i < CountItems(); i++)
		if (fItems[i]->IsSelected() && index-- == 0)
			return i;
	return -1;
}
