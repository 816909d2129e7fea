// Data ▸ Show Records in process: the table of every set's records, its
// sorting, the marks it follows and the selection it sends.
#include <gtest/gtest.h>

#include "datamodel/QVDataRec.h"
#include "plotwindow/PlotMenus.h"
#include "plotwindow/PlotRecordsWindow.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/freqchart/AppFixture.h"

namespace {

BMessage MarksOf(const std::vector<int64>& keys, EDataStatus status, int32 color)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, int16(status));
	marks.AddInt32(kMarkColorField, color);
	for (int64 key : keys)
		marks.AddInt64(kRecordKeysField, key);
	return marks;
}

// Two sets list one after the other; sorted by the field, the rows go by
// value, and back the other way; marks sent to the program show in the
// table at once; the rows chosen become markdesk's selection, one record
// list item each, and the plot window closes the table with it.
TEST_F(AppTest, TheRecordTableSortsFollowsMarksAndSendsTheChosenRows)
{
	Send(DataSets(
	    {MakeNamedSet({{{3}}, {{1}}, {{2}}}, "First"), MakeNamedSet({{{5}}, {{4}}}, "Second")}));
	Command(kMsgShowRecords);
	PlotRecordsWindow* records = window->RecordsWindow();
	ASSERT_NE(records, nullptr);
	ASSERT_EQ(records->CountRows(), 5);
	std::vector<std::string> titles;
	for (int32 i = 0; i < records->CountColumns(); i++)
		titles.push_back(records->ColumnTitle(i));
	EXPECT_EQ(titles, (std::vector<std::string>{"Set", "Record", "Field 1", "Status", "Colour"}));
	EXPECT_EQ(records->CellText(3, 0), "Second");
	EXPECT_EQ(records->CellText(3, 1), "R0");
	EXPECT_EQ(records->CellText(3, 2), "5");
	EXPECT_EQ(records->CellText(3, 3), "Normal");
	// A normal record shows no colour: it is not drawn in one.
	rgb_color color;
	EXPECT_EQ(records->CellText(3, 4), "");
	EXPECT_FALSE(records->CellColor(3, 4, &color));

	BTableView* table = records->Table();
	auto shown = [&] {
		std::vector<std::string> values;
		for (int32 place = 0; place < records->CountRows(); place++)
			values.push_back(records->CellText(table->SourceRowAt(place), 2));
		return values;
	};
	table->SortBy(2);
	EXPECT_EQ(shown(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
	table->SortBy(2, false);
	EXPECT_EQ(shown(), (std::vector<std::string>{"5", "4", "3", "2", "1"}));

	QVData* first = app->Sets().DataSet(0);
	Send(MarksOf({first->DataRecord(2)->Key()}, eDataSuppressed, 0x0000FF00));
	EXPECT_EQ(records->CellText(2, 3), "Suppressed");
	EXPECT_EQ(records->CellText(2, 4), "#0000ff");
	// Sorted by status, the suppressed record comes last.
	table->SortBy(3);
	EXPECT_EQ(table->SourceRowAt(4), 2);

	table->SelectRows({1, 4});
	std::unique_ptr<BMessage> selection(records->MakeSelection());
	ASSERT_NE(selection, nullptr);
	EXPECT_EQ(selection->what, uint32(kMsgMarks));
	std::vector<int64> keys;
	BMessage item;
	for (int32 i = 0; selection->FindMessage(kDataItemField, i, &item) == B_OK; i++) {
		int64 key = 0;
		item.FindInt64("qvkey", &key);
		keys.push_back(key);
	}
	EXPECT_EQ(keys, (std::vector<int64>{first->DataRecord(1)->Key(),
	                                    app->Sets().DataSet(1)->DataRecord(1)->Key()}));

	// A set that arrives joins the table.
	Send(DataSets({MakeNamedSet({{{9}}}, "Third")}));
	EXPECT_EQ(records->CountRows(), 6);
}

} // namespace
