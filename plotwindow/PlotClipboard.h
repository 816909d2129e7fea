// The Edit menu's Copy and Paste of a plotter's window: the plot put on the
// clipboard as pictures, and a table of text taken from it.
#pragma once

#include <string>

class KGStdGraph;

// The plot at its own size, drawn as Export… draws it, as "image/png" and
// "image/svg+xml" both, in place of what the clipboard held. False with
// `whyNot` when it cannot be drawn or there is no clipboard. Locks the plot's
// window.
bool CopyPlot(KGStdGraph* plot, std::string* whyNot);

// The text of the table the clipboard holds: its "text/tab-separated-values",
// else its "text/csv", else its "text/plain"; false when it holds none.
bool ClipboardTable(std::string* text);
