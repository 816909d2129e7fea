// QVDataList: the list of the records a selection message carries, one row per
// "QVDataItem" archive, in columns that fit their texts (the set's name, the
// record's, X and Y); twelve rows high, with a scroll bar beside it when
// there are more. QVListHeading names the columns above it.
#pragma once

#include "markdesk/QVDataItemRow.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BScrollBar.h"

class QVDataList : public BListView
{
public:
	// Reads "QVDataItem" 0, 1, … until one is missing; archives of any other
	// class are skipped.
	QVDataList(const BMessage* message, BRect frame, const char* name, list_view_type type,
	           uint32 resizingMode, uint32 flags);
	~QVDataList() override;

	// The columns' width and twelve times a row's height; without a row the
	// arguments are left as they are.
	void GetPreferredSize(float* width, float* height) override;
	void ResizeToPreferred() override;
	// Keeps the scroll bar where the rows are, however they were scrolled.
	void Draw(BRect updateRect) override;

	QVDataItemRow* RowAt(int32 index) const;
	const SRowColumns& Columns() const { return fColumns; }
	// Whether the rows pass what twelve rows show.
	bool NeedsScrollBar() const { return CountItems() > kVisibleRows; }
	// The bar that scrolls the rows (not owned); its range follows the rows.
	void AttachScrollBar(BScrollBar* bar);

	static constexpr int32 kVisibleRows = 12;

private:
	void _LayOutColumns();

	SRowColumns fColumns;
	BScrollBar* fScrollBar = nullptr;
};

// The scroll bar beside the list: it scrolls the rows inside the list rather
// than moving the list.
class QVListScrollBar : public BScrollBar
{
public:
	QVListScrollBar(BRect frame, QVDataList* list);
	void ValueChanged(float newValue) override;

private:
	QVDataList* fList;
};

// The titles of the list's columns, each above its column: "Set" (when the
// rows name their sets), "Record", "X-val", "Y-val".
class QVListHeading : public BView
{
public:
	QVListHeading(BRect frame, const QVDataList* list);
	void Draw(BRect updateRect) override;

private:
	const QVDataList* fList;
};
