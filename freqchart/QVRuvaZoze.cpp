// Drawing the distributions and turning drags into zooms and marking requests.
#include "freqchart/QVRuvaZoze.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "datamodel/QVData.h"
#include "freqchart/QVDistWindow.h"
#include "freqchart/model/QVDistSets.h"
#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "platform/support/Parallel.h"
#include "plotwindow/PlotSetDrawing.h"
#include "services/broadcast/SuiteProtocol.h"
#include "stats/KMProbits.h"

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr long kNoPixel = LONG_MIN;
// Fewer values than this per task do not pay for handing them out.
constexpr size_t kCurveGrain = 1 << 15;
// At most this many values of each curve are weighed where the legend goes.
constexpr long kLegendSample = 20000;

// Value `index` of a curve and its y: the percentile, or its probit − 5;
// false when the probit has none.
bool CurvePoint(const QVDistData* set, long index, bool probit, float& value, float& y,
                bool& marked, rgb_color& mark)
{
	float percent;
	set->Value(index, value, marked, mark);
	set->Percentile(index, percent);
	y = percent;
	if (!probit)
		return true;
	if (!KMProbits::Probit(percent, y))
		return false;
	y -= 5;
	return true;
}

} // namespace

QVRuvaZoze::QVRuvaZoze(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
                       const QVDistSets* sets)
    : PlotGraph(frame, name, resizingMode, flags), fSets(sets)
{
}

QVRuvaZoze::~QVRuvaZoze() = default;

// #pragma mark - drawing

void QVRuvaZoze::Draw(BRect updateRect)
{
	KGStdGraph::Draw(updateRect);
	switch (fSets->DistType()) {
	case eDistHistogram:
		DrawDistribution();
		break;
	case eDistPercentile:
		DrawPercentile();
		break;
	case eDistProbit:
		DrawProbit();
		break;
	}
	_DrawLegend();
}

// Bars as patches of their colour, curves as lines; the legend weighs the
// bars it would cover, or a sample of each curve's values.
void QVRuvaZoze::_DrawLegend()
{
	const bool bars = fSets->DistType() == eDistHistogram;
	const bool probit = fSets->DistType() == eDistProbit;
	std::vector<SLegendEntry> entries;
	std::vector<BRect> drawn;
	for (long i = 0; i < fSets->NumSets(); i++) {
		const QVDistData* set = fSets->DisplayData(i);
		entries.push_back({set->Data()->SetName(), set->Color(), eMarkNone, !bars, bars});
		if (bars) {
			_BarRects(set, &drawn);
			continue;
		}
		const long count = set->DataPoints();
		const long step = std::max(1L, count / kLegendSample);
		for (long index = 0; index < count; index += step) {
			float value, y, px, py;
			bool marked;
			rgb_color mark;
			if (CurvePoint(set, index, probit, value, y, marked, mark) && PosnX(value, px) &&
			    PosnY(y, py))
				drawn.push_back(BRect(px - 1, py - 1, px + 1, py + 1));
		}
	}
	DrawLegend(entries, drawn);
}

void QVRuvaZoze::_BarRects(const QVDistData* set, std::vector<BRect>* drawn)
{
	_ForEachBar(set, [&](const DistGroup* group, float left, float right, float zero) {
		const KGOrdinate* yAxis = YAxis();
		const float yBase = std::clamp(0.0f, yAxis->Min(), yAxis->Max());
		float height = std::min(float(group->Points()), std::trunc(yAxis->Max()));
		float top;
		if (!PosnY(std::max(height, yBase), top))
			top = zero;
		drawn->push_back(BRect(left, top, right, zero));
	});
}

// Each group of the set that holds values and shows between the X axis' ends,
// with its ends clipped to them and the pixel row of the bars' base.
void QVRuvaZoze::_ForEachBar(
    const QVDistData* set,
    const std::function<void(const DistGroup*, float left, float right, float zero)>& visit)
{
	const KGOrdinate* yAxis = YAxis();
	const float xMin = XAxis()->Min(), xMax = XAxis()->Max();
	float zero;
	PosnY(std::clamp(0.0f, yAxis->Min(), yAxis->Max()), zero);
	for (long g = 0; g < set->NumGroups(); g++) {
		const DistGroup* group = set->GroupInfo(g);
		if (group->Points() == 0 || !(group->Beginning() < xMax && group->End() > xMin))
			continue;
		float left, right;
		PosnX(std::max(group->Beginning(), xMin), left);
		PosnX(std::min(group->End(), xMax), right);
		visit(group, left, right, zero);
	}
}

// Stacked bars, a segment per colour of each group, in the mixed pattern and
// blended, so that overlapping sets show through each other.
void QVRuvaZoze::DrawDistribution()
{
	SetViewColor(kWhite);
	SetDrawingMode(B_OP_BLEND);
	for (long i = 0; i < fSets->NumSets(); i++) {
		const QVDistData* set = fSets->DisplayData(i);
		PlotSetDrawing group(this, int32(i));
		_DrawBars(set);
		_DrawFit(set, eDistHistogram);
	}
	SetDrawingMode(B_OP_COPY);
	SetHighColor(kBlack);
}

void QVRuvaZoze::_DrawBars(const QVDistData* set)
{
	const KGOrdinate* yAxis = YAxis();
	const float yBase = std::clamp(0.0f, yAxis->Min(), yAxis->Max());
	_ForEachBar(set, [&](const DistGroup* group, float left, float right, float zero) {
		float bottom = zero, top = zero;
		long running = 0;
		for (long c = 0; c < group->NumSets(); c++) {
			long count;
			rgb_color color;
			group->SetInfo(c, count, color);
			running += count;
			float height = float(running);
			if (height > yAxis->Max())
				height = std::trunc(yAxis->Max());
			if (!PosnY(std::max(height, yBase), top))
				top = bottom;
			SetHighColor(color.alpha != 0 ? color : set->Color());
			FillRect(BRect(left, top, right, bottom), B_MIXED_COLORS);
			bottom = top;
		}
		SetHighColor(set->Color());
		StrokeRect(BRect(left, top, right, zero));
	});
}

void QVRuvaZoze::_DrawFit(const QVDistData* set, EDistType type)
{
	QVDistFit* fit = set->FitFunct();
	if (!fSets->IsFitted() || fit == nullptr)
		return;
	fit->SetFitType(type);
	PlotFunct(fit);
}

void QVRuvaZoze::DrawPercentile()
{
	_DrawCurve(kCurvePercentile);
}

void QVRuvaZoze::DrawProbit()
{
	_DrawCurve(kCurveProbit);
}

// The pen is lifted by a point far outside both axes; the segment that ends
// at a marked value takes the value's mark colour. An unmarked value that
// falls on the pixel the pen is on already adds nothing to the picture and is
// passed over: a million sorted values make far fewer pixels. Which values
// move the pen is found on several threads; the pen then moves on this one.
void QVRuvaZoze::_DrawCurve(ECurveY form)
{
	const bool probit = form == kCurveProbit;
	PlotTo(1e10f, -1e10f);
	for (long i = 0; i < fSets->NumSets(); i++) {
		const QVDistData* set = fSets->DisplayData(i);
		if (set->Table() != nullptr) {
			_DrawTableCurve(set, int32(i), probit);
			continue;
		}
		if (set->DataPoints() < 1)
			continue;
		PlotSetDrawing group(this, int32(i));
		SetHighColor(set->Color());
		PlotTo(1e10f, -1e10f);
		const std::vector<uint64> moves = _CurveMoves(set, probit);
		for (size_t word = 0; word < moves.size(); word++) {
			for (uint64 bits = moves[word]; bits != 0; bits &= bits - 1) {
				long index = long(word * 64) + std::countr_zero(bits);
				float value, y;
				bool marked;
				rgb_color mark;
				CurvePoint(set, index, probit, value, y, marked, mark);
				if (marked) {
					mark.alpha = 255;
					SetHighColor(mark);
					PlotTo(value, y);
					SetHighColor(set->Color());
				} else {
					PlotTo(value, y);
				}
			}
		}
		_DrawFit(set, probit ? eDistProbit : eDistPercentile);
	}
	SetHighColor(kBlack);
}

// A table set's curve from the server's counts at two points for each pixel
// column of the X axis; while they are awaited, the window is told to ask
// for them. A zoom asks again for its own columns.
void QVRuvaZoze::_DrawTableCurve(const QVDistData* set, int32 index, bool probit)
{
	const KGAbscissa* xAxis = XAxis();
	float left = 0, right = 0;
	PosnX(xAxis->Min(), left);
	PosnX(xAxis->Max(), right);
	const int columns = std::clamp(int(2 * std::fabs(right - left)), 16, 8000);
	std::vector<std::pair<float, float>> points;
	if (!set->TableCurve(probit, xAxis->Min(), xAxis->Max(), columns, &points)) {
		if (Window() != nullptr)
			Window()->PostMessage(QVDistWindow::kMsgTableAsks);
		return;
	}
	PlotSetDrawing group(this, index);
	SetHighColor(set->Color());
	PlotTo(1e10f, -1e10f);
	for (const auto& [value, y] : points)
		PlotTo(value, y);
	_DrawFit(set, probit ? eDistProbit : eDistPercentile);
}

// Bit i is set for each value the pen moves to.
std::vector<uint64> QVRuvaZoze::_CurveMoves(const QVDistData* set, bool probit)
{
	const long count = set->DataPoints();
	const KGAbscissa* xAxis = XAxis();
	const KGOrdinate* yAxis = YAxis();
	// Where value `index` leaves the walk: passed over without a y, or on a
	// pixel (kNoPixel for a marked value or one outside the axes).
	auto step = [=](long index, long& x, long& y) {
		float value, curveY;
		bool marked;
		rgb_color mark;
		if (!CurvePoint(set, index, probit, value, curveY, marked, mark))
			return false;
		float px, py;
		x = y = kNoPixel;
		if (!marked && xAxis->ValToXPosn(value, px) && yAxis->ValToYPosn(curveY, py)) {
			x = std::lround(px);
			y = std::lround(py);
		}
		return true;
	};
	std::vector<uint64> moves(size_t((count + 63) / 64));
	// A task takes whole words of the bits, and finds where the walk stood
	// before its first value by looking back.
	const size_t grain = xAxis->IsLinear() && yAxis->IsLinear() ? kCurveGrain / 64 : SIZE_MAX;
	ParallelFor(0, moves.size(), grain, [&](size_t fromWord, size_t toWord) {
		const long from = long(fromWord) * 64;
		const long to = std::min(count, long(toWord) * 64);
		long lastX = kNoPixel, lastY = kNoPixel;
		for (long j = from - 1; j >= 0 && !step(j, lastX, lastY); j--)
			;
		for (long index = from; index < to; index++) {
			long x, y;
			if (!step(index, x, y))
				continue;
			if (x != kNoPixel && x == lastX && y == lastY)
				continue;
			lastX = x;
			lastY = y;
			moves[size_t(index / 64)] |= uint64(1) << (index % 64);
		}
	});
	return moves;
}

// #pragma mark - marking

QVData* QVRuvaZoze::MarkingSet(long index) const
{
	return fSets->DataSet(index);
}

bool QVRuvaZoze::Selects(const QVData* data, const SValueRange& range) const
{
	float x;
	return data->XValue(x) && x >= range.xMin && x <= range.xMax;
}
