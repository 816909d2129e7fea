// Registration of the graph views' archive classes.
#include "graph/GraphViews.h"

#include "graph/KGStdGraph.h"
#include "platform/support/BArchivable.h"

void register_graph_views()
{
	register_instantiation_func("StdGraph", &KGStdGraph::Instantiate);
}
