// EPlotMark: the point marks the standard graph draws. The four-character code of
// each mark in the menu names its picture among the application's resources;
// the offered marks are listed once, in PlotMarks.def.
#pragma once

#include "platform/support/SupportDefs.h"

enum EPlotMark : int32
{
#define QV_PLOT_MARK(name, number, code, picture) eMark##name = number,
#include "graph/PlotMarks.def"
#undef QV_PLOT_MARK
	// Not offered in the menu; fitchart draws suppressed records with it: a
	// 7 × 7 outlined square, which stays visible in a dense cloud of marks
	// and does not hide those under it.
	eMarkSuppressedBox = -1,
	// eMarkDot is also drawn for any value not listed.
};

// The resource code of each offered mark's picture.
enum : uint32
{
#define QV_PLOT_MARK(name, number, code, picture) kMark##name##Code = code,
#include "graph/PlotMarks.def"
#undef QV_PLOT_MARK
};

struct SPlotMarkEntry
{
	EPlotMark mark;
	uint32 code;
	// The resource name the programs know the picture by.
	const char* picture;
};

// The offered marks in menu order.
constexpr SPlotMarkEntry kPlotMarks[] = {
#define QV_PLOT_MARK(name, number, code, picture) {eMark##name, code, picture},
#include "graph/PlotMarks.def"
#undef QV_PLOT_MARK
};
