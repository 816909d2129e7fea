// PlotRecordsWindow: Data ▸ Show Records: every record of the sets a plotter
// shows in one table (its set, name, fields, status and mark colour), sorted
// by any column, read again as marks and sets arrive. The rows chosen go to
// markdesk as the selection a Shift-drag over their points sends, so that
// records are marked by their values without drawing a rectangle. The table
// asks only for the rows in sight: a set of millions lists at once.
#pragma once

#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/interface/BTableView.h"
#include "platform/interface/BWindow.h"

class BButton;
class BMessage;
class PlotWindow;

class PlotRecordsWindow : public BWindow, public BTableSource
{
public:
	enum : uint32
	{
		// The plot window's sets or their records' statuses changed.
		kMsgReload = 'PRrl',
		// The button: the chosen rows to markdesk.
		kMsgSendChosen = 'PRsc',
	};

	// Shows itself beside `plot`, whose sets it reads under the plot window's
	// lock; the plot window closes it before it goes.
	explicit PlotRecordsWindow(PlotWindow* plot);

	void MessageReceived(BMessage* message) override;

	// The 'Mmrk' selection of the chosen rows, one "QVDataItem" archive each;
	// nullptr when none is chosen.
	BMessage* MakeSelection() const;

	BTableView* Table() const { return fTable; }
	BButton* SendButton() const { return fSend; }

	// Columns: "Set", "Record", each field by the first set's name for it
	// ("Field 3" past its fields), "Status", "Colour".
	int32 CountColumns() const override;
	std::string ColumnTitle(int32 column) const override;
	int32 CountRows() const override;
	std::string CellText(int32 row, int32 column) const override;
	bool CellNumber(int32 row, int32 column, double* value) const override;
	bool CellColor(int32 row, int32 column, rgb_color* color) const override;

private:
	struct SRow
	{
		int32 set;
		int32 record;
	};
	void _Reload();
	void _SendChosen();
	bool _Find(int32 row, const QVData** data, const QVDataRec** record) const;

	PlotWindow* fPlot;
	std::vector<SRow> fRows;
	std::vector<std::string> fFieldNames;
	BTableView* fTable;
	BButton* fSend;
};
