// One set's regression box.
#include "fitchart/QVRegrView.h"

#include "datamodel/QVData.h"
#include "datamodel/QVDataType.h"
#include "fitchart/KSRegressionView.h"
#include "fitchart/model/QVRegrData.h"
#include "graph/KColorControl.h"
#include "graph/KGPlotMarkMenu.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPopUpMenu.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

// A negative field means the role is not set. The null result tells ResetDisplay to leave the
// label as it is.
const char* FieldName(const QVData* data, short field)
{
	const QVDataType* type = field >= 0 ? data->FieldType(field) : nullptr;
	return type != nullptr ? type->FieldName() : nullptr;
}

} // namespace

// The set and its data must exist already, since the key is read from them here. The set has to
// outlive the box, because both the box and its table keep pointers into it.
QVRegrView::QVRegrView(QVRegrData* set, BRect frame, const char* name, uint32 resizingMode,
                       uint32 flags)
    : PlotSetBox(frame, name, resizingMode, flags), fSet(set), fKey(set->Data()->Key())
{
	fStatistics = new KSRegressionView(set->RegressionData());
	fMarkMenu = new KGPlotMarkMenu(BRect(0, 0, 5, 5), "plotmark", nullptr, nullptr);
	fColor = new KColorControl(BRect(0, 0, 5, 5), "wcolor", nullptr, nullptr);
	auto* lines = new BPopUpMenu("Regression", true, true);
	// The items must stand in the order of ERegrLineType: the line type is used as an item index
	// below, and ChosenLine turns the marked index back into a type.
	for (const char* label : kLineTypeItems)
		lines->AddItem(new BMenuItem(label, nullptr));
	lines->ItemAt(set->LineType())->SetMarked(true);
	fLineMenu = new BMenuField(BRect(0, 0, 5, 5), "", "", lines);
	fLineMenu->SetDivider(0);
	// The controls start at what the set shows: Apply with them untouched
	// leaves the set as it is drawn.
	fMarkMenu->SetDefaultMark(set->PlotMark());
	fColor->SetDefaultColor(set->DataColor());
	AddChild(fStatistics);
	AddChild(fMarkMenu);
	AddChild(fColor);
	AddChild(fLineMenu);
	// Comes last because it fills the table created above.
	ResetDisplay();
}

void QVRegrView::ResetDisplay()
{
	const QVData* data = fSet->Data();
	fStatistics->SetTitle(data->SetName());
	// When the field has no type the table keeps the label it had, which is an empty one at first.
	if (const char* name = FieldName(data, data->XField()))
		fStatistics->SetXLabel(name);
	if (const char* name = FieldName(data, data->YField()))
		fStatistics->SetYLabel(name);
	// The row count and the note are copied into the table, so they stay as they are until the
	// next ResetDisplay; the regression itself is read at each Draw.
	fStatistics->SetTableFigures(fSet->DrawnPoints(), fSet->TableNote());
	fStatistics->Invalidate();
}

ERegrLineType QVRegrView::ChosenLine() const
{
	int32 index = fLineMenu->Menu()->FindMarkedIndex();
	// With no item marked the choice falls back to the regression line.
	return index >= 0 ? ERegrLineType(index) : eRegressionLine;
}

// Built from the controls and not from the set, so it carries the user's choice even before the
// set is drawn that way. The message is new and passes to the caller.
BMessage* QVRegrView::MakeDisplayMessage() const
{
	auto* message = new BMessage(kMsgSetDisplay);
	// The set is named by the key taken at construction and not by a pointer, which would mean
	// nothing in another process.
	message->AddInt64(kDisplaySetField, fKey);
	message->AddInt16(kDisplayMarkField, int16(fMarkMenu->PlotMark()));
	message->AddInt32(kMarkColorField, fColor->Value());
	message->AddInt16(kLineKindField, int16(ChosenLine()));
	return message;
}

void QVRegrView::Draw(BRect)
{
	SetHighColor(0, 0, 0, 255);
	SetPenSize(1);
	StrokeRect(Bounds());
}

// Sizes all the children first, then the box from their sizes, then places them. The table must be
// resized before it is asked for its size, as that is what measures its texts anew.
void QVRegrView::ResizeToPreferred()
{
	float sw, sh, mw, mh, cw, ch, lw, lh, aw, ah;
	fStatistics->ResizeToPreferred();
	fStatistics->GetPreferredSize(&sw, &sh);
	fMarkMenu->ResizeToPreferred();
	fMarkMenu->GetPreferredSize(&mw, &mh);
	fColor->ResizeToPreferred();
	fColor->GetPreferredSize(&cw, &ch);
	fLineMenu->GetPreferredSize(&lw, &lh);
	fLineMenu->ResizeTo(lw, lh);
	BButton* apply = ApplyButton();
	apply->ResizeToPreferred();
	apply->GetPreferredSize(&aw, &ah);

	// The height leaves 3 above the table, 3 between it and the controls, and 3 below: a table 141
	// high and a colour control 30 high give 180.
	const float width = sw + 6, height = sh + ch + 9;
	ResizeTo(width, height);
	fStatistics->MoveTo(3, 3);
	// The line on which the controls are centred. In the same example it is 180 - 18 = 162, so the
	// colour control runs from 147 to 177, and the table ends at 144.
	const float base = height - (ch / 2 + 3);
	fMarkMenu->MoveTo(3, base - mh / 2);
	fColor->MoveTo(3 + mw + 3, base - ch / 2);
	fLineMenu->MoveTo(3 + mw + 3 + cw + 6, base - mh / 2 - 1);
	// Apply is placed from the right edge, apart from the other controls, which follow one another
	// from the left.
	apply->MoveTo(width - (aw + 3), base - ah / 2);
}
