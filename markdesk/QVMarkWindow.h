// QVMarkWindow: the records a marking drag selected, the choice of Mark,
// Suppress or Delete, a mark colour and Apply, which sends the decision to
// every running program of the suite and ends markdesk.
#pragma once

#include <memory>
#include <vector>

#include "platform/interface/BWindow.h"
#include "services/clickhouse/MarkedRange.h"

class BButton;
class BStringView;
class RangeCount;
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
		kMsgApply = 'Aply',
		// The rows the tables hold in the selection's ranges are counted.
		kMsgRangeRows = 'Rrow',
	};

	// Reads `message` (a selection-form 'Mmrk') only while it is constructed;
	// lays itself out and shows itself.
	QVMarkWindow(const BMessage* message, BRect frame, const char* title, window_look look,
	             window_feel feel, uint32 flags);
	// A count under way is given up.
	~QVMarkWindow() override;

	// Escape closes the window as its close box does, from whichever view has
	// the focus.
	void DispatchMessage(BMessage* message, BHandler* target) override;
	void MessageReceived(BMessage* message) override;

	// The marks message Apply broadcasts: "mkcolor", "mkstat", every row's
	// key and every range the selection covered on a table set's plot;
	// nullptr when one message would not hold every key.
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
	// What the tables hold in the selection's ranges; nullptr without a range.
	BStringView* RangeLine() const { return fRangeLine; }
	// Whether the tables' rows in the ranges are still being counted.
	bool Counting() const { return fCount != nullptr; }

private:
	void _LayoutViews();
	void _Apply();
	// Ctrl+C: the listed records on the clipboard as tab-separated text.
	void _Copy();
	void _TakeRangeRows();
	void _FitRangeLine();

	BView* fBackground;
	QVListHeading* fHeading = nullptr;
	QVListScrollBar* fScrollBar = nullptr;
	QVDataList* fList;
	BRadioButton* fMark;
	BRadioButton* fSuppress;
	BRadioButton* fDelete;
	KColorControl* fColor;
	BButton* fApply;
	std::vector<SMarkedRange> fRanges;
	BStringView* fRangeLine = nullptr;
	std::unique_ptr<RangeCount> fCount;
};
