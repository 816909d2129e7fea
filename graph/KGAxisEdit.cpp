// The editor of one axis.
#include "graph/KGAxisEdit.h"

#include <cstdio>

#include "graph/AxisLabelText.h"
#include "graph/AxisReply.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPopUpMenu.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BWindow.h"

// Builds the form for one axis and keeps it in step with a private KGGraphAxis. A committed field
// or chosen menu item arrives in MessageReceived, which passes it to a validating setter,
// refreshes the fields through SetDisplay and then reports an error. Numbers go out through
// _ShowValue and come back through _ReadValue, which share fCutText so that shortened text does
// not cost precision. Data packs the result for whoever applies it.
const char* int_title = "Interval:";
const char* base_title = "Log Base:";

namespace {

// Indexes into fCutText; its size of three must follow this list.
enum
{
	kMaxIndex,
	kMinIndex,
	kIntervalIndex
};

// An item's position is its value: the marked index is cast straight to EAxisScale, ERealFormat or
// the precision. "Log 10" at index 2 is eLog10Scale, so reordering these lists would change what a
// choice means.
const char* const kScaleItems[] = {"Linear", "Log 2", "Log 10"};
const char* const kFormatItems[] = {"General", "Fixed", "Sci.Not", "Sig.Figs", "Float", "Formal"};
const char* const kPrecisionItems[] = {"0", "1", "2", "3", "4"};

// Radio mode keeps a single item marked, which FindMarkedIndex depends on later. Each item owns
// its message, so each gets a new one. `marked` must be a valid index, as it is not checked.
template <size_t N>
BPopUpMenu* MakeMenu(const char* name, const char* const (&labels)[N], uint32 command, int32 marked)
{
	auto* menu = new BPopUpMenu(name, true, true);
	for (size_t i = 0; i < N; i++)
		menu->AddItem(new BMenuItem(labels[i], new BMessage(command)));
	menu->ItemAt(marked)->SetMarked(true);
	return menu;
}

bool IsLog(EAxisScale scale)
{
	return scale == eLog2Scale || scale == eLog10Scale;
}

void MarkItem(BMenuField* field, int32 index)
{
	// A value without an item, such as precision 7 in a menu of 0 to 4, leaves the previous mark
	// in place.
	if (BMenuItem* item = field->Menu()->ItemAt(index))
		item->SetMarked(true);
}

const char* ErrorLine(EAxisError code)
{
	switch (code) {
	case eAxisSpanEmpty:
		return "Axis Max. And Min. Must Differ";
	case eAxisLogMin:
		return "Axis Min. Must Be > 0 With Log Scale";
	case eAxisBadScale:
		return "Illegal Scale";
	case eAxisBadInterval:
		return "Axis Interval Too Small";
	default:
		return "";
	}
}

} // namespace

// The axis is created before Initialize runs, because Initialize ends with SetDisplay, which reads
// it.
KGAxisEdit::KGAxisEdit(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fAxis(new KGGraphAxis)
{
	SetViewColor(209, 209, 209, 255);
	Initialize(name);
}

KGAxisEdit::~KGAxisEdit()
{
	delete fAxis;
}

// The label field across the top; below it the menus on the left and the
// numbers on the right, rows one field height and 5 pixels apart.
void KGAxisEdit::Initialize(const char* title)
{
	const uint32 follow = B_FOLLOW_LEFT | B_FOLLOW_TOP, flags = B_WILL_DRAW | B_NAVIGABLE;
	const float labelWidth = StringWidth("Axis Label:");
	fLabelField = new BTextControl(BRect(5, 5, 100, 20), "axislabel", "Axis Label:", title,
	                               new BMessage(kMsgLabel), follow, flags);
	AddChild(fLabelField);
	fLabelField->ResizeToPreferred();
	// The label field's preferred height becomes the row height of the whole form, so it has to be
	// measured before any other field is placed.
	const float lh = fLabelField->Bounds().Height();
	fLabelField->ResizeTo(labelWidth + StringWidth(title) + 4, lh);
	fLabelField->SetDivider(labelWidth + 2);

	// The left column: scale, format and precision.
	const float fw = StringWidth("Format:");
	BRect row(5, fLabelField->Frame().bottom + 10, fw + 65 + 5,
	          fLabelField->Frame().bottom + 10 + lh);
	// Each call places a field at `row` and then moves `row` down; with a field height of 20 the
	// next one starts 25 pixels lower.
	auto addMenuField = [&](const char* name, const char* label, BPopUpMenu* menu) {
		auto* field = new BMenuField(row, name, label, menu, follow, flags);
		field->SetDivider(fw + 2);
		AddChild(field);
		row.OffsetBy(0, lh + 5);
		return field;
	};
	fScaleField = addMenuField("scalefld", "Scale:", MakeMenu("scale", kScaleItems, kMsgScale, 0));
	fFormatField =
	    addMenuField("numfmt", "Format:", MakeMenu("format", kFormatItems, kMsgFormat, 4));
	fPrecisionField =
	    addMenuField("prec", "Prec:", MakeMenu("precmenu", kPrecisionItems, kMsgPrecision, 3));

	// The right column: maximum, minimum, interval and divisions.
	const float dw = StringWidth("Max:") + 2;
	const float left = fScaleField->Frame().right + 5;
	row = BRect(left, fScaleField->Frame().top, left + dw + StringWidth("1.2345E+23") + 10,
	            fScaleField->Frame().top + lh);
	auto addTextField = [&](const char* name, const char* label, const char* text, uint32 command,
	                        float divider) {
		auto* field =
		    new BTextControl(row, name, label, text, new BMessage(command), follow, flags);
		field->SetDivider(divider);
		AddChild(field);
		row.OffsetBy(0, lh + 5);
		return field;
	};
	// The sample number only fills the field until SetDisplay replaces it at the end; the same
	// string sets the column's width above.
	fMaxField = addTextField("maxval", "Max:", "1.2345E+23", kMsgMaximum, dw);
	fMinField = addTextField("minval", "Min:", "1.2345E+23", kMsgMinimum, dw);
	fIntervalField =
	    addTextField("intval", int_title, "1.2345E+23", kMsgInterval, StringWidth(base_title) + 2);
	fDivisionsField = addTextField("divs", "Divs:", "2", kMsgDivisions, StringWidth("Divs:") + 2);

	// The view shrinks to its contents first, since the label field then takes its width from the
	// new bounds, leaving 5 pixels on either side.
	ResizeTo(fMaxField->Frame().right + 5, fDivisionsField->Frame().bottom + 5);
	fLabelField->ResizeTo(Bounds().Width() - 10, lh);
	SetDisplay();
}

void KGAxisEdit::AttachedToWindow()
{
	BView::AttachedToWindow();
	// Without an explicit target, controls and menu items report to the window and MessageReceived
	// here would not see them. The label field is left out because its text is read only when Data
	// is called.
	for (BTextControl* field : {fMaxField, fMinField, fIntervalField, fDivisionsField})
		field->SetTarget(this);
	for (BMenuField* field : {fScaleField, fFormatField, fPrecisionField})
		field->Menu()->SetTargetForItems(this);
}

void KGAxisEdit::SetDefaultVals(const KGGraphAxis* axis)
{
	// The old copy is deleted before `axis` is read, so `axis` must be non-null and a different
	// object from the one Axis() returns.
	delete fAxis;
	fAxis = new KGGraphAxis(*axis);
	SetDisplay();
	LooperLock lock(Window());
	_ShowIntervalRole();
}

// On a log scale the interval field shows the base and cannot be edited.
void KGAxisEdit::_ShowIntervalRole()
{
	bool logScale = IsLog(fAxis->Scale());
	fIntervalField->SetLabel(logScale ? base_title : int_title);
	fIntervalField->SetEnabled(!logScale);
}

void KGAxisEdit::SetLabel(const char* label)
{
	LooperLock lock(Window());
	fLabelField->SetText(label);
}

void KGAxisEdit::_ShowValue(BTextControl* field, int index, float value) const
{
	char text[kAxisLabelSize];
	bool cut = FormatAxisLabel(value, fAxis->NumberFormat(), fAxis->NumberPrecision(), text);
	// Remembering the shortened text lets _ReadValue tell an untouched field from an edited one.
	// An empty entry means the text can be parsed as it stands.
	fCutText[index] = cut ? text : "";
	field->SetText(text);
}

void KGAxisEdit::SetDisplay() const
{
	if (fAxis == nullptr)
		return;
	LooperLock lock(Window());
	_ShowValue(fMaxField, kMaxIndex, fAxis->Max());
	_ShowValue(fMinField, kMinIndex, fAxis->Min());
	if (IsLog(fAxis->Scale())) {
		char text[kAxisLabelSize];
		FormatAxisLabel(fAxis->Scale() == eLog2Scale ? 2 : 10, eFormatFixed, 0, text);
		// The field now holds the base, not the interval, so a cut interval text from before must
		// not be matched against it.
		fCutText[kIntervalIndex].clear();
		fIntervalField->SetText(text);
	} else {
		_ShowValue(fIntervalField, kIntervalIndex, fAxis->Interval());
	}
	char divisions[16];
	std::snprintf(divisions, sizeof(divisions), "%d", int(fAxis->Divisions()));
	fDivisionsField->SetText(divisions);
	MarkItem(fScaleField, fAxis->Scale());
	MarkItem(fFormatField, fAxis->NumberFormat());
	MarkItem(fPrecisionField, fAxis->NumberPrecision());
}

float KGAxisEdit::_ReadValue(const BTextControl* field, int index, float shown) const
{
	const char* text = field->Text();
	// Committing the minimum rereads the maximum as well; without this test an untouched,
	// shortened maximum would be replaced by its rounded text. Otherwise "12abc" reads as 12 and
	// "abc" as 0.
	if (!fCutText[index].empty() && fCutText[index] == text)
		return shown;
	float value = 0;
	if (std::sscanf(text, "%f", &value) != 1)
		value = 0;
	return value;
}

void KGAxisEdit::MessageReceived(BMessage* message)
{
	EAxisError result = eAxisOK;
	switch (message->what) {
	case kMsgMaximum:
	case kMsgMinimum:
		// Both ends go in together because SetSpan orders them: entering a maximum of 5 while the
		// minimum is 10 gives an axis from 5 to 10.
		result = fAxis->SetSpan(_ReadValue(fMinField, kMinIndex, fAxis->Min()),
		                        _ReadValue(fMaxField, kMaxIndex, fAxis->Max()));
		break;
	case kMsgInterval:
		result = fAxis->SetInterval(_ReadValue(fIntervalField, kIntervalIndex, fAxis->Interval()));
		break;
	case kMsgDivisions: {
		int divisions = 0;
		// Text that does not start with a number becomes 0, which SetMinorDivisions refuses, so
		// SetDisplay puts the old count back.
		if (std::sscanf(fDivisionsField->Text(), "%d", &divisions) != 1)
			divisions = 0;
		result = fAxis->SetMinorDivisions(int16(divisions));
		break;
	}
	case kMsgScale: {
		LooperLock lock(Window());
		result = fAxis->SetScale(EAxisScale(fScaleField->Menu()->FindMarkedIndex()));
		// Must follow SetScale, as it picks the caption and enabled state from the axis' new
		// scale.
		_ShowIntervalRole();
		break;
	}
	case kMsgFormat:
	case kMsgPrecision:
		// The setter takes format and precision as a pair, so both menus are read whichever one
		// changed.
		result = fAxis->SetLabelFormat(ERealFormat(fFormatField->Menu()->FindMarkedIndex()),
		                               int16(fPrecisionField->Menu()->FindMarkedIndex()));
		break;
	case kMsgLabel:
		return;
	default:
		BView::MessageReceived(message);
		return;
	}
	// The fields show the repaired values before the alert appears. Choosing a log scale with a
	// minimum of 0, for example, already shows a minimum of 1 when the message comes up.
	SetDisplay();
	ShowError(result);
}

void KGAxisEdit::ShowError(EAxisError code) const
{
	if (code <= eAxisOK)
		return;
	std::string text = "Error In Entering Axis Data:\n";
	text += ErrorLine(code);
	show_info_alert("Axis Data Error", text.c_str());
}

BMessage* KGAxisEdit::Data() const
{
	auto* message = new BMessage(kMsgAxis);
	fAxis->Archive(message);
	// The axis model holds no caption, so the label travels beside the archived settings.
	message->AddString(kAxisLabelField, fLabelField->Text());
	return message;
}

void KGAxisEdit::Draw(BRect)
{
	SetHighColor(255, 255, 255, 0);
	// A white frame one pixel inside the black outer one.
	StrokeRect(Bounds().InsetByCopy(1, 1));
	SetHighColor(0, 0, 0, 0);
	StrokeRect(Bounds());
}
