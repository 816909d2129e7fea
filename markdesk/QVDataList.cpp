// The marker's record list.
#include "QVDataList.h"

#include <memory>

#include "QVDataItemRow.h"
#include "SuiteProtocol.h"

// Turns the archives in a message into rows the list owns, and derives its preferred size from the
// first row. The rows exist once construction ends, so the size can be asked for right after.
QVDataList::QVDataList(const BMessage* message, BRect frame, const char* name, list_view_type type,
                       uint32 resizingMode, uint32 flags)
    : BListView(frame, name, type, resizingMode, flags)
{
	BMessage archive;
	for (int32 i = 0; message->FindMessage(kDataItemField, i, &archive) == B_OK; i++) {
		std::unique_ptr<BArchivable> object(instantiate_object(&archive));
		auto* item = dynamic_cast<QVDataItem*>(object.get());
		if (item == nullptr)
			continue;
		// Released only after the cast succeeded; an object of another class is still freed by the
		// unique_ptr.
		object.release();
		AddItem(new QVDataItemRow(item));
	}
}

QVDataList::~QVDataList()
{
	// BListView does not delete its items. Going from the end keeps the remaining indices valid.
	for (int32 i = CountItems() - 1; i >= 0; i--)
		delete RemoveItem(i);
}

QVDataItemRow* QVDataList::RowAt(int32 index) const
{
	return static_cast<QVDataItemRow*>(ItemAt(index));
}

void QVDataList::GetPreferredSize(float* width, float* height)
{
	QVDataItemRow* first = RowAt(0);
	if (first == nullptr)
		return;
	*width = first->Width();
	*height = first->Height() * kVisibleRows;
}

void QVDataList::ResizeToPreferred()
{
	float width, height;
	// Without a row GetPreferredSize would leave both variables unset.
	if (RowAt(0) == nullptr)
		return;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}
