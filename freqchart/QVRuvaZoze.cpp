// Drawing the distributions and turning drags into zooms and marking requests.
#include "QVRuvaZoze.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "KGAbscissa.h"
#include "KGOrdinate.h"
#include "KMProbits.h"
#include "PlotExport.h"
#include "QVData.h"
#include "QVDistSets.h"
#include "SuiteProtocol.h"

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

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
}

// Stacked bars, a segment per colour of each group, in the mixed pattern and
// blended, so that overlapping sets show through each other.
void QVRuvaZoze::DrawDistribution()
{
	SetViewColor(kWhite);
	SetDrawingMode(B_OP_BLEND);
	for (long i = 0; i < fSets->NumSets(); i++) {
		const QVDistData* set = fSets->DataSet(i);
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
	const float xMin = XAxis()->Min(), xMax = XAxis()->Max();
	const float yBase = std::clamp(0.0f, yAxis->Min(), yAxis->Max());
	float zero;
	PosnY(yBase, zero);
	for (long g = 0; g < set->NumGroups(); g++) {
		const DistGroup* group = set->GroupInfo(g);
		if (group->Points() == 0 || !(group->Beginning() < xMax && group->End() > xMin))
			continue;
		float left, right;
		PosnX(std::max(group->Beginning(), xMin), left);
		PosnX(std::min(group->End(), xMax), right);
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
	}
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
// passed over: a million sorted values make far fewer pixels.
void QVRuvaZoze::_DrawCurve(ECurveY form)
{
	PlotTo(1e10f, -1e10f);
	for (long i = 0; i < fSets->NumSets(); i++) {
		const QVDistData* set = fSets->DataSet(i);
		if (set->DataPoints() < 1)
			continue;
		PlotSetDrawing group(this, int32(i));
		SetHighColor(set->Color());
		PlotTo(1e10f, -1e10f);
		long lastX = LONG_MIN, lastY = LONG_MIN;
		float value, percent;
		bool marked;
		rgb_color mark;
		for (long index = 0;
		     set->Value(index, value, marked, mark) && set->Percentile(index, percent); index++) {
			float y = percent;
			if (form == kCurveProbit && !KMProbits::Probit(percent, y))
				continue;
			if (form == kCurveProbit)
				y -= 5;
			float px, py;
			if (!marked && PosnX(value, px) && PosnY(y, py)) {
				long pixelX = std::lround(px), pixelY = std::lround(py);
				if (pixelX == lastX && pixelY == lastY)
					continue;
				lastX = pixelX;
				lastY = pixelY;
			} else {
				lastX = lastY = LONG_MIN;
			}
			if (marked) {
				mark.alpha = 255;
				SetHighColor(mark);
				PlotTo(value, y);
				SetHighColor(set->Color());
			} else {
				PlotTo(value, y);
			}
		}
		_DrawFit(set, form == kCurveProbit ? eDistProbit : eDistPercentile);
	}
	SetHighColor(kBlack);
}

// #pragma mark - marking

QVData* QVRuvaZoze::MarkingSet(long index) const
{
	return fSets->Data(index);
}

bool QVRuvaZoze::Selects(const QVData* data, const SValueRange& range) const
{
	float x;
	return data->XValue(x) && x >= range.xMin && x <= range.xMax;
}
