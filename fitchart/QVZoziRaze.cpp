// Drawing the sets' points and lines, and scaling the axes to them.
#include "fitchart/QVZoziRaze.h"

#include <algorithm>
#include <vector>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "fitchart/model/QVRegrSets.h"
#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "graph/UGraph_Util.h"
#include "platform/support/Parallel.h"
#include "plotwindow/PlotSetDrawing.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/MarkedRange.h"
#include "stats/IdentityLine.h"

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 0};
// Lies off every axis: plotting to it lifts the pen.
constexpr float kOffAxes = 1e10f;
// At most this many points of each set are weighed where the legend goes.
constexpr long kLegendSample = 20000;

// The spans of the X and Y values of the records a plot shows (but the
// deleted) that have both.
struct SShownSpan
{
	bool any = false;
	float xMin = 0, xMax = 0, yMin = 0, yMax = 0;

	void Add(float x, float y)
	{
		xMin = any ? std::min(xMin, x) : x;
		xMax = any ? std::max(xMax, x) : x;
		yMin = any ? std::min(yMin, y) : y;
		yMax = any ? std::max(yMax, y) : y;
		any = true;
	}
	void Join(const SShownSpan& other)
	{
		if (!other.any)
			return;
		Add(other.xMin, other.yMin);
		Add(other.xMax, other.yMax);
	}
};

// The set's span, its records read a run of them to a task; the cursor is
// left cleared, as a walk with FindRecord leaves it.
SShownSpan ShownRange(QVData& data)
{
	const short xField = data.XField(), yField = data.YField();
	constexpr long kRun = 1 << 16;
	std::vector<SShownSpan> runs(size_t((data.NumRecords() + kRun - 1) / kRun));
	if (xField >= 0 && yField >= 0) {
		ParallelForEach(runs.size(), [&](size_t run) {
			SShownSpan& range = runs[run];
			const long from = long(run) * kRun;
			const long to = std::min(data.NumRecords(), from + kRun);
			for (long first = from; first < to;) {
				long count;
				QVDataRec* const* records = data.RecordRun(first, &count);
				count = std::min(count, to - first);
				for (long i = 0; i < count; i++) {
					float x, y;
					if (records[i]->DataStatus() <= eDataSuppressed &&
					    records[i]->Value(xField, x) && records[i]->Value(yField, y))
						range.Add(x, y);
				}
				first += count;
			}
		});
	}
	data.FindRecord(int32(data.NumRecords()));
	SShownSpan range;
	for (const SShownSpan& run : runs)
		range.Join(run);
	return range;
}

// The field's name, or nullptr when the role has no field or it has no name.
const char* FieldName(const QVData* data, short field)
{
	const QVDataType* type = field >= 0 ? data->FieldType(field) : nullptr;
	if (type == nullptr || type->FieldName() == nullptr || type->FieldName()[0] == '\0')
		return nullptr;
	return type->FieldName();
}

} // namespace

QVZoziRaze::QVZoziRaze(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
                       const QVRegrSets* sets)
    : PlotGraph(frame, name, resizingMode, flags), fSets(sets)
{
}

void QVZoziRaze::Draw(BRect updateRect)
{
	KGStdGraph::Draw(updateRect);
	for (long i = 0; i < fSets->NumSets(); i++) {
		PlotSetDrawing group(this, int32(i));
		_DrawSet(fSets->DisplayData(i));
	}
	_DrawLegend();
	SetHighColor(kBlack);
}

void QVZoziRaze::_DrawLegend()
{
	std::vector<SLegendEntry> entries;
	std::vector<BRect> drawn;
	for (long i = 0; i < fSets->NumSets(); i++) {
		QVRegrData* set = fSets->DisplayData(i);
		const QVData* data = set->Data();
		entries.push_back(
		    {data->SetName(), set->DataColor(), set->PlotMark(), set->LineType() != eNoLine});
		const short xField = data->XField(), yField = data->YField();
		const long count = data->NumRecords();
		const long step = std::max(1L, count / kLegendSample);
		for (long index = 0; index < count; index += step) {
			const QVDataRec* record = data->DataRecord(index);
			float x, y, px, py;
			if (record->DataStatus() <= eDataSuppressed && record->Value(xField, x) &&
			    record->Value(yField, y) && PosnX(x, px) && PosnY(y, py))
				drawn.push_back(BRect(px - 2, py - 2, px + 2, py + 2));
		}
	}
	DrawLegend(entries, drawn);
}

void QVZoziRaze::_DrawSet(QVRegrData* set)
{
	const rgb_color color = set->DataColor();
	PlotTo(kOffAxes, kOffAxes);
	SetPlotColor(color);
	SetHighColor(color);
	SetPlotMark(set->PlotMark());
	if (set->LineType() == ePointToPoint)
		_DrawJoinedPoints(set);
	else
		_DrawPoints(set);
	SetHighColor(color);
	if (set->LineType() == eRegressionLine) {
		PlotFunct(set->PlotFunction());
	} else if (set->LineType() == eIdentityLine) {
		IdentityLine identity;
		PlotFunct(&identity);
	}
	SetHighColor(kBlack);
}

// Without segments between them, the points go to the graph at once: how
// each record shows is read on several threads.
void QVZoziRaze::_DrawPoints(QVRegrData* set)
{
	const QVData* data = set->Data();
	const rgb_color color = set->DataColor();
	const EPlotMark mark = set->PlotMark();
	const short xField = data->XField(), yField = data->YField();
	PlotPoints(data->NumRecords(), [=](long index, SPlotPoint* point) {
		const QVDataRec* record = data->DataRecord(index);
		if (!record->Value(xField, point->x) || !record->Value(yField, point->y))
			return false;
		switch (record->DataStatus()) {
		case eDataNormal:
			*point = {point->x, point->y, mark, color};
			return true;
		case eDataMarked:
			*point = {point->x, point->y, mark, record->MarkColor()};
			return true;
		case eDataSuppressed:
			*point = {point->x, point->y, eMarkSuppressedBox, color};
			return true;
		default:
			return false;
		}
	});
}

// A point-to-point segment starts at the point drawn before it, whatever that
// point's status; the pen is lifted at the start of each set, so a set's
// first segment starts at its own first point.
void QVZoziRaze::_DrawJoinedPoints(QVRegrData* set)
{
	QVData* data = set->Data();
	const rgb_color color = set->DataColor();
	for (int32 index = 0; data->FindRecord(index); index++) {
		float x, y;
		if (!data->XValue(x) || !data->YValue(y))
			continue;
		QVDataRec* record = data->CurrentRec();
		switch (record->DataStatus()) {
		case eDataNormal:
			PlotTo(x, y);
			PlotPoint(x, y);
			break;
		case eDataMarked:
			SetPlotColor(record->MarkColor());
			PlotPoint(x, y);
			SetPlotColor(color);
			break;
		case eDataSuppressed:
			SetPlotMark(eMarkSuppressedBox);
			PlotPoint(x, y);
			SetPlotMark(set->PlotMark());
			break;
		default:
			break;
		}
	}
}

void QVZoziRaze::Rescale()
{
	if (fSets->NumSets() == 0)
		return;
	SShownSpan range;
	for (long i = 0; i < fSets->NumSets(); i++)
		range.Join(ShownRange(*fSets->DataSet(i)));
	const bool any = range.any;
	float xMin = range.xMin, xMax = range.xMax, yMin = range.yMin, yMax = range.yMax;
	if (!any)
		return;
	UGraph_Util::AutoScale(XAxis(), xMin, xMax);
	UGraph_Util::AutoScale(YAxis(), yMin, yMax);
	const QVData* first = fSets->DataSet(0);
	if (const char* name = FieldName(first, first->XField()))
		SetXLabel(name);
	if (const char* name = FieldName(first, first->YField()))
		SetYLabel(name);
	ForceReDraw();
}

QVData* QVZoziRaze::MarkingSet(long index) const
{
	return fSets->DataSet(index);
}

bool QVZoziRaze::Selects(const QVData* data, const SValueRange& range) const
{
	float x, y;
	return data->XValue(x) && data->YValue(y) && x >= range.xMin && x <= range.xMax &&
	       y >= range.yMin && y <= range.yMax;
}

bool QVZoziRaze::AddMarkingRanges(const SValueRange& range, BMessage* request) const
{
	bool added = false;
	for (long i = 0; i < fSets->NumSets(); i++) {
		const STableSet* table = fSets->DisplayData(i)->TableSet();
		if (table == nullptr)
			continue;
		SMarkedRange marked{*table, {table->x, range.xMin, range.xMax}};
		marked.set.ranges.clear();
		marked.range.yField = table->y;
		marked.range.yLow = range.yMin;
		marked.range.yHigh = range.yMax;
		AddMarkedRange(marked, request);
		added = true;
	}
	return added;
}
