// Drawing a record list item.
#include "markdesk/QVDataItemRow.h"

#include "platform/interface/BView.h"

namespace {

// Columns as a list without room for set names draws them.
const SRowColumns kPlainColumns;

} // namespace

// Until SetColumns is called the row reads the shared default columns, so it can be drawn without
// a list that lays them out.
QVDataItemRow::QVDataItemRow(QVDataItem* item) : fItem(item), fColumns(&kPlainColumns)
{
}

QVDataItemRow::~QVDataItemRow() = default;

void QVDataItemRow::DrawItem(BView* owner, BRect frame, bool)
{
	if (fFontHeight.ascent == 0) {
		BFont font;
		owner->GetFont(&font);
		font.GetHeight(&fFontHeight);
	}
	float y = frame.bottom - (fFontHeight.descent + 1);
	// Equal offsets mean there is no set column; the defaults, both 5, fall in this case, and the
	// record's name takes the place of the set's.
	if (fColumns->set < fColumns->name) {
		owner->MovePenTo(frame.left + fColumns->set, y);
		owner->SetHighColor(96, 96, 96, 255);
		owner->DrawString(fItem->SetName());
	}
	owner->MovePenTo(frame.left + fColumns->name, y);
	owner->SetHighColor(255, 0, 0, 255);
	owner->DrawString(fItem->ItemName());
	owner->SetHighColor(0, 0, 0, 255);
	owner->MovePenTo(frame.left + fColumns->x, y);
	owner->DrawString(fItem->XText());
	owner->MovePenTo(frame.left + fColumns->y, y);
	owner->DrawString(fItem->YText());
}
