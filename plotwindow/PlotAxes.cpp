// Opening the axis editor on a plotter's graph and taking its reply.
#include "plotwindow/PlotAxes.h"

#include "graph/AxisReply.h"
#include "graph/KGAbscissa.h"
#include "graph/KGAxisEditWind.h"
#include "graph/KGOrdinate.h"
#include "graph/KGStdGraph.h"
#include "platform/app/BMessenger.h"
#include "platform/app/LooperLock.h"
#include "services/AppServices.h"

// Carries a graph's axis settings to an editor window and back. The editor is filled from the
// graph's axes, captions, plot mark and colour, and is given a messenger to the plotter's window.
// The reply is read field by field into a graph: a field it does not hold leaves that setting
// alone, and the graph redraws once at the end.
KGAxisEditWind* OpenAxisEditor(BWindow* window, KGStdGraph* graph)
{
	BPoint corner = window->Frame().RightBottom();
	// Without plot options: neither plotter draws with the graph's own plot
	// mark or colour, so the editor offers neither.
	auto* editor =
	    new KGAxisEditWind(BRect(corner, corner), false, "Change Axes", B_TITLED_WINDOW_LOOK,
	                       B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
	// Held until the function returns, so the defaults and the target are all set under one lock.
	LooperLock lock(editor);
	editor->SetXDefaults(graph->XAxis());
	editor->SetYDefaults(graph->YAxis());
	editor->SetXLabel(graph->GetXLabel());
	editor->SetYLabel(graph->GetYLabel());
	editor->SetPlotMarkDefault(graph->PlotMark());
	editor->SetPlotColorDefault(graph->PlotColor());
	editor->SetTarget(new BMessenger(window));
	return editor;
}

void ApplyAxisReply(KGStdGraph* graph, BMessage* reply)
{
	BMessage axis;
	const char* label = nullptr;
	if (reply->FindMessage(kAxisReplyXField, &axis) == B_OK) {
		// The label found points into `axis`, so the graph gets it before `axis` is filled again
		// for the Y axis.
		if (axis.FindString(kAxisLabelField, &label) == B_OK)
			graph->SetXLabel(label);
		graph->XAxis()->SetValues(&axis);
	}
	if (reply->FindMessage(kAxisReplyYField, &axis) == B_OK) {
		if (axis.FindString(kAxisLabelField, &label) == B_OK)
			graph->SetYLabel(label);
		graph->YAxis()->SetValues(&axis);
	}
	int32 color;
	if (reply->FindInt32(kAxisReplyColorField, &color) == B_OK)
		graph->SetPlotColor(ValueToColor(color));
	int16 mark;
	if (reply->FindInt16(kAxisReplyMarkField, &mark) == B_OK)
		graph->SetPlotMark(EPlotMark(mark));
	graph->ForceReDraw();
}
