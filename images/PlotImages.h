// The plotting programs' resource images, drawn at build time and compiled in.
// A program calls its family's function once at the start of main, before it
// asks for an image; the interface kit's archive classes are then known too.
#pragma once

// fitchart's images (library qv_plot_images): the three disclosure pictures
// 'Popn', 'Pclo', 'Pcds', the document bitmaps 'DRiL' (32 x 32) and 'DRiS'
// (16 x 16), and the eleven-by-eleven bitmaps of every mark the plot-mark
// menu offers (graph/PlotMarks.def: 'mNon', 'mDot', 'mPlu', …) and 'mFSD'.
void register_plot_images();

// freqchart's images (library qv_freqchart_images): only the three disclosure
// pictures.
void register_freqchart_images();
