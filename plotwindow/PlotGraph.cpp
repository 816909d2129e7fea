// Zooming and marking drags on a plotter's graph.
#include "PlotGraph.h"

#include <array>

#include "BAlert.h"
#include "BApplication.h"
#include "BRoster.h"
#include "QVData.h"
#include "QVDataItem.h"
#include "SuiteProtocol.h"

namespace {

// A cross of one-pixel black lines through (7, 7), each with a white border:
// black in column 7 and row 7 from 0 to 14, drawn over columns 6..8 and rows
// 6..8 of the same length.
std::array<uint8, 68> MarkingCursorData()
{
	// BCursor's layout: four header bytes (size, depth, hot spot), then 32 bytes of image from 4
	// and 32 of mask from 36, which makes 68.
	std::array<uint8, 68> data{};
	data[0] = 16;
	data[1] = 1;
	data[2] = 7;
	data[3] = 7;
	auto setBit = [&data](int base, int row, int column) {
		// The leftmost column is the high bit of a row's first byte. Column 7 gives bit 8, so 0x01
		// in the first byte; column 8 gives bit 7, so 0x80 in the second.
		int bit = 15 - column;
		data[size_t(base + 2 * row + (bit >= 8 ? 0 : 1))] |= uint8(1 << (bit % 8));
	};
	for (int i = 0; i <= 14; i++) {
		setBit(4, i, 7);
		setBit(4, 7, i);
		for (int j = 6; j <= 8; j++) {
			setBit(36, i, j);
			setBit(36, j, i);
		}
	}
	return data;
}

} // namespace

PlotGraph::PlotGraph(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : KGStdGraph(frame, name, resizingMode, flags),
      fMarkingCursor(std::make_unique<BCursor>(MarkingCursorData().data()))
{
	SelectEnable(true);
}

PlotGraph::~PlotGraph() = default;

void PlotGraph::MouseDown(BPoint where)
{
	// Shift counts at the press alone: letting it go during the drag still marks.
	fMarking = (modifiers() & B_SHIFT_KEY) != 0;
	if (fMarking && be_app != nullptr)
		be_app->SetCursor(fMarkingCursor.get());
	KGStdGraph::MouseDown(where);
}

void PlotGraph::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	KGStdGraph::MouseMoved(where, transit, dragMessage);
}

void PlotGraph::MouseUp(BPoint where)
{
	// Read before the base class handles the release, to know whether a drag was under way when
	// the button came up.
	bool tracking = IsTracking();
	KGStdGraph::MouseUp(where);
	if (be_app != nullptr)
		be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	if (!tracking)
		return;
	BRect selection = Selection();
	// Both sides must exceed the limit: a plain drag of 60 by 40 does nothing, and a Shift-drag of
	// exactly 10 by 20 marks nothing.
	if (fMarking && selection.Width() > kMarkingDrag && selection.Height() > kMarkingDrag) {
		fMarking = false;
		_Mark();
	} else if (!fMarking && selection.Width() > kZoomDrag && selection.Height() > kZoomDrag) {
		ReScaleTo(selection);
	}
	fMarking = false;
}

BMessage* PlotGraph::MakeMarkingRequest(BRect selection)
{
	SValueRange range;
	PosnToValue(selection, range.xMax, range.xMin, range.yMax, range.yMin);
	auto request = std::make_unique<BMessage>(kMsgMarks);
	bool any = false;
	QVData* data;
	for (long i = 0; (data = MarkingSet(i)) != nullptr; i++) {
		// FindRecord both makes the record current, which Selects relies on, and ends the loop
		// past the last one.
		for (int32 index = 0; data->FindRecord(index); index++) {
			if (!Selects(data, range))
				continue;
			QVDataItem item(data, index);
			BMessage archive;
			item.Archive(&archive, true);
			request->AddMessage(kDataItemField, &archive);
			any = true;
		}
	}
	// With nothing selected the empty request is freed here; otherwise ownership passes to the
	// caller.
	return any ? request.release() : nullptr;
}

void PlotGraph::_Mark()
{
	std::unique_ptr<BMessage> request(MakeMarkingRequest(Selection()));
	if (request == nullptr) {
		(new BAlert("", "No Data Items Were Selected.", "OK"))->Go();
		return;
	}
	be_roster->Launch(kMarkerLaunchSignature, request.get());
}
