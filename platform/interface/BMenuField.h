// BMenuField: a label and a pop-up button showing its menu, on a QLabel and a
// QComboBox. The button shows the marked item's label; choosing an item
// marks it (in radio mode) and sends the item's message to its target.
#pragma once

#include <string>

#include "platform/interface/BView.h"

class BMenu;
class QComboBox;
class QLabel;

class BMenuField : public BView
{
public:
	// Takes ownership of `menu`.
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
	           uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	           uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	~BMenuField() override;

	BMenu* Menu() const { return fMenu; }
	const char* Label() const { return fLabelText.c_str(); }
	void SetLabel(const char* label);
	// Where the button starts, from the field's left edge.
	void SetDivider(float divider);
	float Divider() const { return fDivider; }
	void SetEnabled(bool enabled);
	bool IsEnabled() const;

	void GetPreferredSize(float* width, float* height) override;

private:
	void _Refill();
	void _Chosen(int index);

	BMenu* fMenu;
	std::string fLabelText;
	float fDivider;
	QLabel* fLabel;
	QComboBox* fButton;
};
