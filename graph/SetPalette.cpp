// The default looks of sets.
#include "graph/SetPalette.h"

namespace {

// Okabe–Ito, led by the colours that stay clearest on white. Its vermillion
// comes late since the marker's colours lean to red; black comes last so
// that the look of a single set only changes once the others are taken.
constexpr rgb_color kColors[SetPalette::kCount] = {
    {0, 114, 178, 255},   // blue
    {230, 159, 0, 255},   // orange
    {0, 158, 115, 255},   // bluish green
    {204, 121, 167, 255}, // reddish purple
    {86, 180, 233, 255},  // sky blue
    {213, 94, 0, 255},    // vermillion
    {240, 228, 66, 255},  // yellow
    {0, 0, 0, 255},       // black
};

// Outlined and filled shapes in turn, so that neighbours differ in both.
constexpr EPlotMark kMarks[SetPalette::kCount] = {
    eMarkDot,         eMarkFilledSmallCircle, eMarkDiamond,     eMarkPlus,
    eMarkLargeCircle, eMarkFilledDot,         eMarkSmallCircle, eMarkFilledLargeCircle,
};

long Slot(long index)
{
	return index < 0 ? 0 : index % SetPalette::kCount;
}

} // namespace

rgb_color SetPalette::Color(long index)
{
	return kColors[Slot(index)];
}

EPlotMark SetPalette::Mark(long index)
{
	return kMarks[Slot(index)];
}
