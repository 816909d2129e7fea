// QVDataItemRow: a record list item as a row of a list view. The record list
// item itself belongs to the data model, which knows nothing of views; the row
// draws it: the name in red, then the X and Y texts in black.
#pragma once

#include <memory>

#include "BFont.h"
#include "BListItem.h"
#include "QVDataItem.h"

class QVDataItemRow : public BListItem
{
public:
	// Takes ownership of `item`.
	explicit QVDataItemRow(QVDataItem* item);
	~QVDataItemRow() override;

	// The name at x + 5, " " and the X text at x + 110, " " and the Y text at
	// x + 140, all on the baseline one pixel plus the font's descent above the
	// bottom. No background, no highlight; `complete` is ignored.
	void DrawItem(BView* owner, BRect frame, bool complete = false) override;

	const QVDataItem* Item() const { return fItem.get(); }
	int64 ItemKey() const { return fItem->ItemKey(); }
	float Width() const { return fItem->Width(); }

private:
	std::unique_ptr<QVDataItem> fItem;
	// Fetched from the owner at the first DrawItem; ascent 0 means not yet.
	font_height fFontHeight{0, 0, 0};
};
