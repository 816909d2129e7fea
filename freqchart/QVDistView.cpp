// One set's box.
#include "QVDistView.h"

#include <memory>

#include "BApplication.h"
#include "BButton.h"
#include "KColorControl.h"
#include "KSDistributionView.h"
#include "QVData.h"
#include "QVDistData.h"
#include "SuiteProtocol.h"

QVDistView::QVDistView(QVDistData* set, BRect frame, const char* name, uint32 resizingMode,
                       uint32 flags)
    : BView(frame, name, resizingMode, flags), fKey(set->Data()->Key()), fSet(set)
{
	SetViewColor(216, 216, 216);
	fStatistics = new KSDistributionView(set->DistributionData());
	fColor = new KColorControl(BRect(0, 0, 5, 5), "", nullptr, nullptr);
	fApply = new BButton(BRect(0, 0, 5, 5), "", "Apply", new BMessage(kMsgApplyColor),
	                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	AddChild(fStatistics);
	AddChild(fColor);
	AddChild(fApply);
}

void QVDistView::AttachedToWindow()
{
	fApply->SetTarget(this);
}

BMessage* QVDistView::MakeDisplayMessage() const
{
	auto* message = new BMessage(kMsgSetDisplay);
	message->AddInt64(kDisplaySetField, fKey);
	message->AddInt32(kMarkColorField, fColor->Value());
	return message;
}

void QVDistView::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgApplyColor: {
		std::unique_ptr<BMessage> display(MakeDisplayMessage());
		be_app_messenger.SendMessage(display.get());
		break;
	}
	default:
		BView::MessageReceived(message);
		break;
	}
}

void QVDistView::ResizeToPreferred()
{
	float sw, sh, cw, ch, bw, bh;
	fStatistics->ResizeToPreferred();
	fStatistics->GetPreferredSize(&sw, &sh);
	fColor->ResizeToPreferred();
	fColor->GetPreferredSize(&cw, &ch);
	fApply->ResizeToPreferred();
	fApply->GetPreferredSize(&bw, &bh);

	const float width = sw + 6, height = sh + ch + 9;
	ResizeTo(width, height);
	fStatistics->MoveTo(3, 3);
	const float centre = height - (ch / 2 + 3);
	fColor->MoveTo(3, centre - ch / 2);
	fApply->MoveTo(width - (bw + 3), centre - bh / 2);
}
