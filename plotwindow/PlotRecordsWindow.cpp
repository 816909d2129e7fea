// The record table of a plotter's sets.
#include "plotwindow/PlotRecordsWindow.h"

#include <cstdio>
#include <memory>

#include "datamodel/QVData.h"
#include "datamodel/QVDataItem.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/app/BRoster.h"
#include "platform/app/LooperLock.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BScreen.h"
#include "plotwindow/PlotWindow.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

constexpr float kMargin = 5;
// CellText indexes this by a record's status number, so the order must follow the values 0 to 3 of
// EDataStatus.
const char* const kStatusNames[] = {"Normal", "Marked", "Suppressed", "Deleted"};

} // namespace

// The button is placed first because the table's bottom edge is measured from it, and the rows are
// read before the table is made with this window as its source.
PlotRecordsWindow::PlotRecordsWindow(PlotWindow* plot)
    : BWindow(BRect(0, 0, 559, 399), "Records", B_TITLED_WINDOW, 0), fPlot(plot)
{
	auto* background = new BView(Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewColor(216, 216, 216);
	AddChild(background);
	fSend = new BButton(BRect(0, 0, 10, 10), "send", "Send Chosen To Markdesk",
	                    new BMessage(kMsgSendChosen), B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
	background->AddChild(fSend);
	fSend->ResizeToPreferred();
	fSend->MoveTo(kMargin, Bounds().bottom - kMargin - fSend->Frame().Height());
	_Reload();
	BRect table = Bounds().InsetByCopy(kMargin, kMargin);
	table.bottom = fSend->Frame().top - kMargin;
	fTable = new BTableView(table, "records", this, B_FOLLOW_ALL);
	background->AddChild(fTable);
	// Beside the plot window where the screen has room, else over it.
	BRect beside = plot->Frame();
	// With a frame 559 wide, a plot window whose right edge is at 700 needs 700 + 10 + 559 = 1269:
	// it fits a screen ending at 1279, while a right edge at 720 needs 1289 and does not.
	if (beside.right + 10 + Frame().Width() <= BScreen().Frame().right)
		MoveTo(beside.right + 10, beside.top);
	else
		MoveTo(beside.left + 40, beside.top + 40);
	Show();
}

void PlotRecordsWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kMsgReload:
		// The rows are gathered before the table is told to reload, as it gets its counts and
		// cells from them.
		_Reload();
		fTable->Reload();
		break;
	case kMsgSendChosen:
		_SendChosen();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}

// The rows of every set, in order, and the fields' names.
void PlotRecordsWindow::_Reload()
{
	// The sets belong to the plot window, so its lock is held for the whole walk.
	LooperLock lock(fPlot);
	fRows.clear();
	fFieldNames.clear();
	for (long set = 0; set < fPlot->CountSets(); set++) {
		const QVData* data = fPlot->DataSet(set);
		// Starts past the names already gathered, so a later set only adds the fields that earlier
		// ones lack: after a set of 3 fields, one of 5 adds its fourth and fifth names.
		for (short field = short(fFieldNames.size()); field < data->NumFields(); field++)
			fFieldNames.push_back(data->FieldType(field)->FieldName());
		for (long record = 0; record < data->NumRecords(); record++)
			fRows.push_back({int32(set), int32(record)});
	}
}

int32 PlotRecordsWindow::CountColumns() const
{
	// The four are Set, Record, Status and Colour; with 3 fields there are 7 columns, Status being
	// column 5 and Colour column 6.
	return int32(fFieldNames.size()) + 4;
}

std::string PlotRecordsWindow::ColumnTitle(int32 column) const
{
	int32 fields = int32(fFieldNames.size());
	if (column == 0)
		return "Set";
	if (column == 1)
		return "Record";
	// Fields start at column 2 and are numbered from 1 for the reader, so an unnamed field in
	// column 4 is titled "Field 3".
	if (column - 2 < fields)
		return fFieldNames[size_t(column - 2)].empty() ? "Field " + std::to_string(column - 1)
		                                               : fFieldNames[size_t(column - 2)];
	return column - 2 == fields ? "Status" : "Colour";
}

int32 PlotRecordsWindow::CountRows() const
{
	return int32(fRows.size());
}

// The set and record of a row, with the plot window locked: none when the
// row is gone since the table was read.
bool PlotRecordsWindow::_Find(int32 row, const QVData** data, const QVDataRec** record) const
{
	// Rows hold positions noted at the last reload, and sets may have gone since, so the set is
	// checked before it is fetched and its record count after.
	if (row < 0 || size_t(row) >= fRows.size() || fRows[size_t(row)].set >= fPlot->CountSets())
		return false;
	*data = fPlot->DataSet(fRows[size_t(row)].set);
	if (fRows[size_t(row)].record >= (*data)->NumRecords())
		return false;
	*record = (*data)->DataRecord(fRows[size_t(row)].record);
	return true;
}

std::string PlotRecordsWindow::CellText(int32 row, int32 column) const
{
	LooperLock lock(fPlot);
	const QVData* data;
	const QVDataRec* record;
	if (!_Find(row, &data, &record))
		return "";
	int32 fields = int32(fFieldNames.size());
	if (column == 0)
		return data->SetName();
	if (column == 1)
		return record->RecordName();
	if (column - 2 < fields) {
		double value;
		// Takes the plot window's lock again while it is held here, so that lock must nest. The
		// cell stays blank when the set has fewer fields than the table or the record gives no
		// value.
		if (!CellNumber(row, column, &value))
			return "";
		char text[32];
		// Values are floats widened to double; seven digits hide the widening, so 0.1 does not
		// show as 0.100000001.
		snprintf(text, sizeof(text), "%.7g", value);
		return text;
	}
	if (column - 2 == fields) {
		int status = int(record->DataStatus());
		return status >= 0 && status <= 3 ? kStatusNames[status] : std::to_string(status);
	}
	// A normal record keeps the colour of its last mark, which no longer shows.
	if (record->DataStatus() == eDataNormal)
		return "";
	rgb_color color = record->MarkColor();
	char text[16];
	// Red 255, green 0 and blue 16 give "#ff0010".
	snprintf(text, sizeof(text), "#%02x%02x%02x", color.red, color.green, color.blue);
	return text;
}

bool PlotRecordsWindow::CellNumber(int32 row, int32 column, double* value) const
{
	LooperLock lock(fPlot);
	const QVData* data;
	const QVDataRec* record;
	if (!_Find(row, &data, &record))
		return false;
	int32 field = column - 2;
	// Status is given as its number, so it compares by that rather than by its name.
	if (column == int32(fFieldNames.size()) + 2) {
		*value = double(record->DataStatus());
		return true;
	}
	float number = 0;
	// Columns 0 and 1 make the field -2 and -1, so Set and Record have no number.
	if (field < 0 || field >= data->NumFields() || !record->Value(short(field), number))
		return false;
	*value = double(number);
	return true;
}

bool PlotRecordsWindow::CellColor(int32 row, int32 column, rgb_color* color) const
{
	if (column != CountColumns() - 1)
		return false;
	LooperLock lock(fPlot);
	const QVData* data;
	const QVDataRec* record;
	if (!_Find(row, &data, &record) || record->DataStatus() == eDataNormal)
		return false;
	*color = record->MarkColor();
	return true;
}

BMessage* PlotRecordsWindow::MakeSelection() const
{
	// Null means that no row was chosen; chosen rows whose set or record has since gone are
	// skipped, so the message can hold fewer items than there were rows.
	std::vector<int32> chosen = fTable->SelectedRows();
	if (chosen.empty())
		return nullptr;
	LooperLock lock(fPlot);
	auto request = std::make_unique<BMessage>(kMsgMarks);
	for (int32 row : chosen) {
		const SRow& place = fRows[size_t(row)];
		if (place.set >= fPlot->CountSets())
			continue;
		QVData* data = fPlot->DataSet(place.set);
		if (place.record >= data->NumRecords())
			continue;
		QVDataItem item(data, place.record);
		BMessage archive;
		item.Archive(&archive, true);
		request->AddMessage(kDataItemField, &archive);
	}
	return request.release();
}

void PlotRecordsWindow::_SendChosen()
{
	// The request stays owned here and is deleted once Launch returns.
	std::unique_ptr<BMessage> request(MakeSelection());
	if (request == nullptr) {
		(new BAlert("", "No Records Were Chosen.", "OK"))->Go();
		return;
	}
	be_roster->Launch(kMarkerLaunchSignature, request.get());
}
