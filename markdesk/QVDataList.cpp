// The marker's record list.
#include "markdesk/QVDataList.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "services/broadcast/SuiteProtocol.h"

namespace {

constexpr float kEdge = 5;
constexpr float kGap = 8;
constexpr float kLeastWidth = 170;
const char* const kSetTitle = "Set";
const char* const kNameTitle = "Record";
const char* const kXTitle = "X-val";
const char* const kYTitle = "Y-val";

} // namespace

QVDataList::QVDataList(const BMessage* message, BRect frame, const char* name, list_view_type type,
                       uint32 resizingMode, uint32 flags)
    : BListView(frame, name, type, resizingMode, flags)
{
	BMessage archive;
	for (int32 i = 0; message->FindMessage(kDataItemField, i, &archive) == B_OK; i++) {
		// The smart pointer frees an object of another class when the loop skips it; ownership is
		// released only once the cast has succeeded, and the row then takes it.
		std::unique_ptr<BArchivable> object(instantiate_object(&archive));
		auto* item = dynamic_cast<QVDataItem*>(object.get());
		if (item == nullptr)
			continue;
		object.release();
		auto* row = new QVDataItemRow(item);
		// The row keeps a pointer, not a copy, so it sees the widths worked out after the loop;
		// fColumns must outlive the rows.
		row->SetColumns(&fColumns);
		AddItem(row);
	}
	_LayOutColumns();
}

QVDataList::~QVDataList()
{
	// From the last index down, so that a removal does not shift the rows still to be deleted.
	for (int32 i = CountItems() - 1; i >= 0; i--)
		delete RemoveItem(i);
}

// Each column as wide as its widest text or its title, and a gap; without a
// set name in any row there is no set column.
void QVDataList::_LayOutColumns()
{
	float set = 0, name = StringWidth(kNameTitle), x = StringWidth(kXTitle),
	      y = StringWidth(kYTitle);
	for (int32 i = 0; i < CountItems(); i++) {
		const QVDataItem* item = RowAt(i)->Item();
		if (item->SetName()[0] != '\0')
			set = std::max(set, StringWidth(item->SetName()));
		name = std::max(name, StringWidth(item->ItemName()));
		x = std::max(x, StringWidth(item->XText()));
		y = std::max(y, StringWidth(item->YText()));
	}
	fColumns.set = kEdge;
	// Without set names both offsets are kEdge, which is how the rows and the heading know to
	// leave the column out. With a widest set text of 30 the name starts at 5 + 30 + 8 = 43.
	fColumns.name =
	    set > 0 ? std::ceil(kEdge + std::max(set, StringWidth(kSetTitle)) + kGap) : kEdge;
	fColumns.x = std::ceil(fColumns.name + name + kGap);
	fColumns.y = std::ceil(fColumns.x + x + kGap);
	// Never narrower than the list of the choices and the colour below it.
	fColumns.width = std::max(kLeastWidth, std::ceil(fColumns.y + y + kEdge));
}

QVDataItemRow* QVDataList::RowAt(int32 index) const
{
	// The cast is unchecked and relies on the list holding only rows like those the constructor
	// adds; a null item stays null, which callers test to detect an empty list.
	return static_cast<QVDataItemRow*>(ItemAt(index));
}

void QVDataList::GetPreferredSize(float* width, float* height)
{
	QVDataItemRow* first = RowAt(0);
	if (first == nullptr)
		return;
	*width = fColumns.width;
	*height = first->Height() * kVisibleRows;
}

void QVDataList::ResizeToPreferred()
{
	float width, height;
	// GetPreferredSize leaves its arguments unset for an empty list, so the size must not be used
	// then.
	if (RowAt(0) == nullptr)
		return;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void QVDataList::AttachScrollBar(BScrollBar* bar)
{
	fScrollBar = bar;
	if (bar == nullptr || IsEmpty())
		return;
	// As far as the keys and the wheel scroll: the last row at the bottom.
	const float shown = Bounds().Height();
	const float whole = ItemFrame(CountItems() - 1).bottom;
	bar->SetRange(0, std::max(0.0f, whole - shown));
	// A height is one less than its count of pixels, hence the ones: shown 99 and whole 199 give a
	// range of 0 to 100 and a proportion of 100 / 200 = 0.5.
	bar->SetProportion(std::min(1.0f, (shown + 1) / (whole + 1)));
	// The large step is one row short of the view, so a row stays in sight as a landmark.
	bar->SetSteps(RowAt(0)->Height(), shown - RowAt(0)->Height());
}

void QVDataList::Draw(BRect updateRect)
{
	// Scrolling that does not come from the bar is passed on to it here; the comparison avoids
	// setting a value it already has.
	if (fScrollBar != nullptr && fScrollBar->Value() != Bounds().top)
		fScrollBar->SetValue(Bounds().top);
	BListView::Draw(updateRect);
}

QVListScrollBar::QVListScrollBar(BRect frame, QVDataList* list)
    : BScrollBar(frame, "datascroll", nullptr, 0, 0, B_VERTICAL), fList(list)
{
}

void QVListScrollBar::ValueChanged(float newValue)
{
	fList->ScrollTo(0, newValue);
}

QVListHeading::QVListHeading(BRect frame, const QVDataList* list)
    : BView(frame, "heading", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fList(list)
{
}

void QVListHeading::Draw(BRect)
{
	// Read at each draw from the list's own columns, so the titles line up with the rows.
	const SRowColumns& columns = fList->Columns();
	font_height height;
	GetFontHeight(&height);
	const float y = Bounds().bottom - (height.descent + 3);
	SetHighColor(0, 0, 0, 255);
	if (columns.set < columns.name)
		DrawString(kSetTitle, BPoint(columns.set, y));
	DrawString(kNameTitle, BPoint(columns.name, y));
	DrawString(kXTitle, BPoint(columns.x, y));
	DrawString(kYTitle, BPoint(columns.y, y));
}
