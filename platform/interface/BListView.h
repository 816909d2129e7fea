// BListView: a column of BListItem rows, each drawn by the item itself. A click
// selects the row under it; a double click invokes the list. From the keyboard
// the arrows, Page Up and Down, Home and End move the selection, scrolling it
// into view; the wheel scrolls. With the focus it outlines the selected row
// (or, with none, itself) in the keyboard navigation colour.
#pragma once

#include <vector>

#include "platform/interface/BInvoker.h"
#include "platform/interface/BView.h"

class BListItem;

enum list_view_type
{
	B_SINGLE_SELECTION_LIST,
	B_MULTIPLE_SELECTION_LIST,
};

class BListView : public BView, public BInvoker
{
public:
	BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
	          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	          uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	// Deletes no item: the items belong to whoever added them, as on the
	// framework; MakeEmpty only forgets them.
	~BListView() override;

	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MessageReceived(BMessage* message) override;
	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL) override;

	bool AddItem(BListItem* item);
	bool AddItem(BListItem* item, int32 index);
	BListItem* RemoveItem(int32 index);
	bool RemoveItem(BListItem* item);
	void MakeEmpty();
	int32 CountItems() const { return int32(fItems.size()); }
	bool IsEmpty() const { return fItems.empty(); }
	BListItem* ItemAt(int32 index) const;
	int32 IndexOf(const BListItem* item) const;
	// The row under a point of the view, or -1.
	int32 IndexOf(BPoint point) const;
	BRect ItemFrame(int32 index) const;

	void Select(int32 index, bool extend = false);
	// The index'th selected row, or -1.
	int32 CurrentSelection(int32 index = 0) const;
	// Scrolls the least that shows the first selected row whole.
	void ScrollToSelection();

private:
	// The row a page up or down from `index`: the one a view's height away.
	int32 _PageFrom(int32 index, int32 direction) const;
	// Scrolls by `dy`, never past the first or the last row.
	void _ScrollClamped(float dy);

	list_view_type fType;
	std::vector<BListItem*> fItems;
};
