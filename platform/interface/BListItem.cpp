// List rows: selection, enabled state, outline level and their archive.
#include "platform/interface/BListItem.h"

#include <cmath>

#include "platform/interface/BFont.h"
#include "platform/interface/BView.h"

BListItem::BListItem(uint32 outlineLevel, bool expanded)
    : fOutlineLevel(outlineLevel), fExpanded(expanded)
{
}

BListItem::BListItem(BMessage* archive) : BArchivable(archive), fOutlineLevel(0), fExpanded(true)
{
	// A field that is absent leaves the default in place, which is why Archive writes just the
	// states that differ from it; a default changed here must change there too.
	bool value;
	if (archive->FindBool("_sel", &value) == B_OK)
		fSelected = value;
	if (archive->FindBool("_disable", &value) == B_OK)
		fEnabled = !value;
	if (archive->FindBool("_li_expanded", &value) == B_OK)
		fExpanded = value;
	int32 level;
	// A negative level is ignored, since the cast to uint32 would turn -1 into 4294967295.
	if (archive->FindInt32("_li_outline_level", &level) == B_OK && level >= 0)
		fOutlineLevel = uint32(level);
}

BListItem::~BListItem() = default;

status_t BListItem::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status != B_OK)
		return status;
	if (fSelected)
		archive->AddBool("_sel", true);
	if (!fEnabled)
		archive->AddBool("_disable", true);
	if (!fExpanded)
		archive->AddBool("_li_expanded", false);
	if (fOutlineLevel != 0)
		archive->AddInt32("_li_outline_level", int32(fOutlineLevel));
	return B_OK;
}

void BListItem::Update(BView* owner, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);
	// An ascent of 9.3, a descent of 2.4 and no leading make 11.7, which rounds up to 12 and gives
	// a height of 13.
	fHeight = std::ceil(height.ascent + height.descent + height.leading) + 1;
	if (owner != nullptr)
		fWidth = owner->Bounds().Width();
}
