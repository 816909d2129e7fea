// One set's box.
#include "freqchart/QVDistView.h"

#include "datamodel/QVData.h"
#include "freqchart/KSDistributionView.h"
#include "freqchart/model/QVDistData.h"
#include "graph/KColorControl.h"
#include "platform/interface/BButton.h"
#include "services/broadcast/SuiteProtocol.h"

// Pairs a set's statistics table with a colour control and lays both out around the Apply button
// that the base class supplies. MakeDisplayMessage reads the control's value when it is called and
// names the set by the key copied here, not through fSet.
QVDistView::QVDistView(QVDistData* set, BRect frame, const char* name, uint32 resizingMode,
                       uint32 flags)
    : PlotSetBox(frame, name, resizingMode, flags), fKey(set->Data()->Key()), fSet(set)
{
	fStatistics = new KSDistributionView(set->DistributionData());
	fColor = new KColorControl(BRect(0, 0, 5, 5), "", nullptr, nullptr);
	// Starts at the set's colour: Apply untouched leaves the set as it is.
	fColor->SetDefaultColor(set->Color());
	AddChild(fStatistics);
	AddChild(fColor);
}

BMessage* QVDistView::MakeDisplayMessage() const
{
	auto* message = new BMessage(kMsgSetDisplay);
	message->AddInt64(kDisplaySetField, fKey);
	message->AddInt32(kMarkColorField, fColor->Value());
	return message;
}

void QVDistView::ResizeToPreferred()
{
	float sw, sh, cw, ch, bw, bh;
	fStatistics->ResizeToPreferred();
	fStatistics->GetPreferredSize(&sw, &sh);
	fColor->ResizeToPreferred();
	fColor->GetPreferredSize(&cw, &ch);
	BButton* apply = ApplyButton();
	apply->ResizeToPreferred();
	apply->GetPreferredSize(&bw, &bh);

	// The 9 is three gaps of 3: above the table, below it and under the row. With sh 60 and ch 20
	// the height is 89, the table ends at 63 and the row's centre is 76, so the colour control
	// spans 66 to 86.
	const float width = sw + 6, height = sh + ch + 9;
	ResizeTo(width, height);
	fStatistics->MoveTo(3, 3);
	const float centre = height - (ch / 2 + 3);
	fColor->MoveTo(3, centre - ch / 2);
	apply->MoveTo(width - (bw + 3), centre - bh / 2);
}
