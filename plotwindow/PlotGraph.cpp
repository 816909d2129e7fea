// Zooming and marking drags on a plotter's graph.
#include "plotwindow/PlotGraph.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamodel/QVData.h"
#include "datamodel/QVDataItem.h"
#include "platform/app/BApplication.h"
#include "platform/app/BRoster.h"
#include "platform/interface/BAlert.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// A cross of one-pixel black lines through (7, 7), each with a white border:
// black in column 7 and row 7 from 0 to 14, drawn over columns 6..8 and rows
// 6..8 of the same length.
std::array<uint8, 68> MarkingCursorData()
{
	std::array<uint8, 68> data{};
	// Four header bytes (size, depth, hot spot row and column), then 32 bytes of image from offset
	// 4 and 32 of mask from offset 36: 16 rows of two bytes each, 68 in all.
	data[0] = 16;
	data[1] = 1;
	data[2] = 7;
	data[3] = 7;
	auto setBit = [&data](int base, int row, int column) {
		// The leftmost column is the highest bit of a row's first byte: column 7 gives bit 8, the
		// lowest bit of the first byte, and column 8 gives bit 7, the highest of the second.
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
	// Shift is read only at the press, so letting go of it during the drag does not turn a marking
	// drag into a zoom.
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
	// Asked before the base class handles the release, which may end the tracking; the test below
	// needs the state during the drag.
	bool tracking = IsTracking();
	KGStdGraph::MouseUp(where);
	// Stands before the early return, so that the marking cursor also goes when no drag was being
	// tracked.
	if (be_app != nullptr)
		be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	if (!tracking)
		return;
	BRect selection = Selection();
	// Both limits are strict and both directions must pass: a Shift-drag of 200 by 10 marks
	// nothing, and does not zoom either, since the other branch requires a plain drag.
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
	// The maximum of each axis is passed first, unlike the member order of SValueRange.
	PosnToValue(selection, range.xMax, range.xMin, range.yMax, range.yMin);
	auto request = std::make_unique<BMessage>(kMsgMarks);
	bool any = false;
	QVData* data;
	for (long i = 0; (data = MarkingSet(i)) != nullptr; i++) {
		// FindRecord makes the record at this index the current one, which Selects then tests; the
		// call therefore has to come first, and it also ends the loop past the last record.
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
	// A range added for a table set is enough for a request, even when no single record was
	// selected.
	if (AddMarkingRanges(range, request.get()))
		any = true;
	return any ? request.release() : nullptr;
}

void PlotGraph::_Mark()
{
	// Takes ownership of the request, which is deleted on return, after Launch has used it.
	std::unique_ptr<BMessage> request(MakeMarkingRequest(Selection()));
	if (request == nullptr) {
		(new BAlert("", "No Data Items Were Selected.", "OK"))->Go();
		return;
	}
	be_roster->Launch(kMarkerLaunchSignature, request.get());
}

// #pragma mark - legend

namespace {

constexpr rgb_color kLegendFill = {255, 255, 255, 255};
constexpr rgb_color kLegendEdge = {128, 128, 128, 255};
constexpr rgb_color kLegendText = {0, 0, 0, 255};
// The sample column: a line 18 pixels long with the mark on its middle,
// then the name.
constexpr float kSampleWidth = 24;
constexpr float kPadding = 4;

} // namespace

void PlotGraph::DrawLegend(const std::vector<SLegendEntry>& entries,
                           const std::vector<BRect>& drawn)
{
	if (entries.empty())
		return;
	font_height height;
	GetFontHeight(&height);
	// With an ascent of 9.3 and a descent of 2.4 a row is 14 pixels; a small font still gets 11,
	// leaving room for the sample.
	const float row = std::max(11.0f, std::ceil(height.ascent + height.descent + 2));
	float names = 0;
	for (const SLegendEntry& entry : entries)
		names = std::max(names, StringWidth(entry.name.c_str()));
	const float width = std::ceil(kPadding + kSampleWidth + names + kPadding);
	const float tall = std::ceil(kPadding + row * float(entries.size()) + kPadding);
	const BRect area = PlotFrame();
	const BRect box = LegendBox(area, width, tall, LegendCorner(area, width, tall, drawn));
	SetDrawingMode(B_OP_COPY);
	SetHighColor(kLegendFill);
	FillRect(box);
	SetHighColor(kLegendEdge);
	StrokeRect(box);
	float top = box.top + kPadding;
	for (const SLegendEntry& entry : entries) {
		const float middle = std::floor(top + row / 2);
		const float sample = box.left + kPadding;
		SetHighColor(entry.color);
		// The line runs from 3 to 21 and the patch from 7 to 17, so both are centred on 12, where
		// a mark is drawn.
		if (entry.line)
			StrokeLine(BPoint(sample + 3, middle), BPoint(sample + 21, middle));
		if (entry.patch)
			FillRect(BRect(sample + 7, middle - 3, sample + 17, middle + 3));
		else
			DrawMarkAt(BPoint(sample + 12, middle), entry.mark, entry.color);
		SetHighColor(kLegendText);
		// DrawString takes the baseline: with ascent 9 and descent 3 it lies 3 below the middle,
		// so the text reaches 6 pixels either way.
		DrawString(entry.name.c_str(),
		           BPoint(sample + kSampleWidth, middle + (height.ascent - height.descent) / 2));
		top += row;
	}
}
