// BListItem: one row of a BListView, which draws itself. The list gives each
// row its height from the list's font when the row is added.
#pragma once

#include "platform/support/BArchivable.h"
#include "platform/support/BRect.h"

class BFont;
class BView;

class BListItem : public BArchivable
{
public:
	explicit BListItem(uint32 outlineLevel = 0, bool expanded = true);
	// From an archive: "_sel", "_disable", "_li_expanded", "_li_outline_level".
	explicit BListItem(BMessage* archive);
	~BListItem() override;

	status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
	// Height from the font: ascent + descent + leading, rounded up, plus one;
	// width from the owner's bounds.
	virtual void Update(BView* owner, const BFont* font);

	float Height() const { return fHeight; }
	float Width() const { return fWidth; }
	void SetHeight(float height) { fHeight = height; }
	void SetWidth(float width) { fWidth = width; }
	bool IsSelected() const { return fSelected; }
	void Select() { fSelected = true; }
	void Deselect() { fSelected = false; }
	bool IsEnabled() const { return fEnabled; }
	void SetEnabled(bool enabled) { fEnabled = enabled; }
	bool IsExpanded() const { return fExpanded; }
	void SetExpanded(bool expanded) { fExpanded = expanded; }
	uint32 OutlineLevel() const { return fOutlineLevel; }

private:
	float fHeight = 0;
	float fWidth = 0;
	uint32 fOutlineLevel;
	bool fSelected = false;
	bool fEnabled = true;
	bool fExpanded;
};
