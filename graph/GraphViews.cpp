// Registration of the graph views' archive classes.
#include "GraphViews.h"

#include "BArchivable.h"
#include "KGStdGraph.h"

void register_graph_views()
{
	register_instantiation_func("StdGraph", &KGStdGraph::Instantiate);
}
