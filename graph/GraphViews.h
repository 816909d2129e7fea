// The archivable classes of the graph library's views.
#pragma once

// Registers "StdGraph" with the archive registry; calling it again does nothing.
void register_graph_views();
