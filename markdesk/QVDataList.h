// QVDataList: the list of the records a selection message carries, one row per
// "QVDataItem" archive. Twelve rows high, without a scroll bar.
#pragma once

#include "BListView.h"

class QVDataItemRow;

class QVDataList : public BListView
{
public:
	// Reads "QVDataItem" 0, 1, … until one is missing; archives of any other
	// class are skipped.
	QVDataList(const BMessage* message, BRect frame, const char* name, list_view_type type,
	           uint32 resizingMode, uint32 flags);
	~QVDataList() override;

	// The first row's width and twelve times its height; without a row the
	// arguments are left as they are.
	void GetPreferredSize(float* width, float* height) override;
	void ResizeToPreferred() override;

	QVDataItemRow* RowAt(int32 index) const;

	static constexpr int32 kVisibleRows = 12;
};
