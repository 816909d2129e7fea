// QVDataItemRow: a record list item as a row of a list view. The record list
// item itself belongs to the data model, which knows nothing of views; the row
// draws it in the list's columns: the set's name in grey, the record's name in
// red, then the X and Y texts in black.
#pragma once

#include <memory>

#include "datamodel/QVDataItem.h"
#include "platform/interface/BFont.h"
#include "platform/interface/BListItem.h"

// Where each text of a row starts, from the row's left edge, and the width of
// all four; the list lays them out to fit its texts.
struct SRowColumns
{
	float set = 5;
	float name = 5;
	float x = 110;
	float y = 140;
	float width = 170;
};

class QVDataItemRow : public BListItem
{
public:
	// Takes ownership of `item`.
	explicit QVDataItemRow(QVDataItem* item);
	~QVDataItemRow() override;

	// Each text at its column, all on the baseline one pixel plus the font's
	// descent above the bottom. No background, no highlight; `complete` is
	// ignored.
	void DrawItem(BView* owner, BRect frame, bool complete = false) override;

	const QVDataItem* Item() const { return fItem.get(); }
	int64 ItemKey() const { return fItem->ItemKey(); }
	float Width() const { return fColumns->width; }
	// The list's columns, which outlive the row.
	void SetColumns(const SRowColumns* columns) { fColumns = columns; }

private:
	std::unique_ptr<QVDataItem> fItem;
	const SRowColumns* fColumns;
	// Fetched from the owner at the first DrawItem; ascent 0 means not yet.
	font_height fFontHeight{0, 0, 0};
};
