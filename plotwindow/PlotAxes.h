// The axis editor as both plotters use it: opened at the window's bottom-right
// corner, or as near it as the screen lets the whole editor show, on the
// graph's axes and captions, with no plot options; its reply applied to the
// graph.
#pragma once

class BMessage;
class BWindow;
class KGAxisEditWind;
class KGStdGraph;

// The editor "Change Axes", replying 'KGaw' to `window`; it shows itself and
// closes itself.
KGAxisEditWind* OpenAxisEditor(BWindow* window, KGStdGraph* graph);
// The editor's reply: each axis it holds with its caption, the plot colour and
// the plot mark; the graph is laid out again and redrawn.
void ApplyAxisReply(KGStdGraph* graph, BMessage* reply);
