// Drawing a record list item.
#include "QVDataItemRow.h"

#include <string>

#include "BView.h"

// Draws one record as three texts at fixed offsets on a shared baseline, using the list view's own
// font.
QVDataItemRow::QVDataItemRow(QVDataItem* item) : fItem(item)
{
}

QVDataItemRow::~QVDataItemRow() = default;

void QVDataItemRow::DrawItem(BView* owner, BRect frame, bool)
{
	// Measured once per row, so a later font change in the owner does not move the baseline.
	if (fFontHeight.ascent == 0) {
		BFont font;
		owner->GetFont(&font);
		font.GetHeight(&fFontHeight);
	}
	// With bottom 20 and descent 3 the baseline is at 16.
	float y = frame.bottom - (fFontHeight.descent + 1);
	owner->MovePenTo(frame.left + 5, y);
	owner->SetHighColor(255, 0, 0, 255);
	owner->DrawString(fItem->ItemName());
	owner->SetHighColor(0, 0, 0, 255);
	owner->MovePenTo(frame.left + 110, y);
	owner->DrawString((std::string(" ") + fItem->XText()).c_str());
	owner->MovePenTo(frame.left + 140, y);
	owner->DrawString((std::string(" ") + fItem->YText()).c_str());
}
