// The images the programs keep among their resources, each drawn with the
// interface kit: the plot marks, the disclosure pictures of the panel button
// and the document icons.
#pragma once

#include <memory>
#include <vector>

#include "platform/support/BArchivable.h"

struct image_drawing
{
	uint32 id;
	// The resource name the programs know the image by.
	const char* name;
	// A new BBitmap or BPicture.
	std::unique_ptr<BArchivable> (*draw)();
};

// Every image any program carries, in a fixed order.
const std::vector<image_drawing>& AllImageDrawings();
