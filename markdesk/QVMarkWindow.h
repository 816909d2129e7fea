// QVMarkWindow: the records a marking drag selected, the choice of Mark,
// Suppress or Delete, a mark colour and Apply, which sends the decision to
// every running program of the suite and ends markdesk.
#pragma once

#include "platform/interface/BWindow.h"

class BButton;
class BRadioButton;
class QVListHeading;
class QVListScrollBar;
class KColorControl;
class QVDataList;

class QVMarkWindow : public BWindow
{
public:
	enum
	{
		kMsgApply = 'Aply'
	};

	// Reads `message` (a selection-form 'Mmrk') only while it is constructed;
	// lays itself out and shows itself.
	QVMarkWindow(const BMessage* message, BRect frame, const char* title, window_look look,
	             window_feel feel, uint32 flags);

	// Escape closes the window as its close box does, from whichever view has
	// the focus.
	void DispatchMessage(BMessage* message, BHandler* target) override;
	void MessageReceived(BMessage* message) override;

	// The marks message Apply broadcasts: "mkcolor", "mkstat" and every row's
	// key; nullptr when one message would not hold every key.
	BMessage* MakeMarksMessage() const;

	QVDataList* List() const { return fList; }
	BRadioButton* MarkButton() const { return fMark; }
	BRadioButton* SuppressButton() const { return fSuppress; }
	BRadioButton* DeleteButton() const { return fDelete; }
	KColorControl* ColorControl() const { return fColor; }
	BButton* ApplyButton() const { return fApply; }
	QVListHeading* Heading() const { return fHeading; }
	// nullptr while the rows fit the list.
	QVListScrollBar* ScrollBar() const { return fScrollBar; }

private:
	void _LayoutViews();
	void _Apply();
	// Ctrl+C: the listed records on the clipboard as tab-separated text.
	void _Copy();

	BView* fBackground;
	QVListHeading* fHeading = nullptr;
	QVListScrollBar* fScrollBar = nullptr;
	QVDataList* fList;
	BRadioButton* fMark;
	BRadioButton* fSuppress;
	BRadioButton* fDelete;
	KColorControl* fColor;
	BButton* fApply;
};
