// The X axis caption.
#include "graph/KGAbscissaLabel.h"

// Builds a string view whose text stays centred across whatever width its frame has.
KGAbscissaLabel::KGAbscissaLabel(BRect frame, const char* name, const char* text,
                                 uint32 resizingMode, uint32 flags)
    : BStringView(frame, name, text, resizingMode, flags)
{
	SetAlignment(B_ALIGN_CENTER);
}
