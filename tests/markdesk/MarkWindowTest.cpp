// The marker window in process: its list, its layout and the marks it builds.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "BButton.h"
#include "BRadioButton.h"
#include "BTextView.h"
#include "DataModel.h"
#include "GuiTestUtil.h"
#include "KColorControl.h"
#include "MarkdeskTestUtil.h"
#include "QVDataItemRow.h"
#include "QVDataList.h"
#include "QVMarkWindow.h"

namespace {

class MarkWindowTest : public ::testing::Test
{
protected:
	void SetUp() override { RegisterDataModelClasses(); }
	void TearDown() override
	{
		for (QVMarkWindow* window : windows) {
			window->Lock();
			window->Quit();
		}
		ProcessEvents();
	}
	QVMarkWindow* Open(const BMessage& selection)
	{
		windows.push_back(new QVMarkWindow(&selection, BRect(100, 100, 150, 150), "Selected Data",
		                                   B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		                                   B_NOT_ZOOMABLE | B_NOT_RESIZABLE));
		return windows.back();
	}
	std::vector<QVMarkWindow*> windows;
};

TEST_F(MarkWindowTest, ThirtyRowsShowTwelveHighAndLayOutAsStacked)
{
	QVMarkWindow* window = Open(SelectionMessage(30));
	QVDataList* list = window->List();
	ASSERT_EQ(list->CountItems(), 30);
	float rowHeight = list->RowAt(0)->Height();
	EXPECT_EQ(list->Frame().Width(), 170);
	EXPECT_EQ(list->Frame().Height(), 12 * rowHeight);
	EXPECT_EQ(list->Frame().top, 28);
	EXPECT_EQ(window->Heading()->Frame(), BRect(5, 0, 175, 23));
	EXPECT_STREQ(window->Heading()->Text(), "Record                        X-val  Y-val");

	float rh = window->SuppressButton()->Frame().Height();
	float ch = window->ColorControl()->Frame().Height();
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 180, 12 * rowHeight + 18 + 3 * rh + ch + 35));
	EXPECT_EQ(window->MarkButton()->Frame().top, list->Frame().bottom + 5);
	EXPECT_EQ(window->DeleteButton()->Frame().top, window->SuppressButton()->Frame().bottom + 5);
	EXPECT_EQ(window->ColorControl()->Frame().top, window->DeleteButton()->Frame().bottom + 2.5f);
	EXPECT_LE(window->ColorControl()->Frame().right, window->Bounds().right);

	BRect apply = window->ApplyButton()->Frame();
	float centreY = (list->Frame().bottom + window->ColorControl()->Frame().top) / 2;
	EXPECT_NEAR((apply.top + apply.bottom) / 2, centreY, 1);
	EXPECT_NEAR((apply.left + apply.right) / 2,
	            (window->SuppressButton()->Frame().right + window->Bounds().right) / 2, 1);
	EXPECT_EQ(window->MarkButton()->Value(), B_CONTROL_ON);
	EXPECT_STREQ(window->Title(), "Selected Data");
}

TEST_F(MarkWindowTest, MarksCarryStatusColourAndEveryKey)
{
	QVMarkWindow* window = Open(SelectionMessage(30));
	window->List()->Select(4);
	struct Case
	{
		BRadioButton* choice;
		int16 status;
	} cases[] = {
	    {window->MarkButton(), 1}, {window->SuppressButton(), 2}, {window->DeleteButton(), 3}};
	window->ColorControl()->SetDefaultColor({0, 0, 255, 0});
	for (const Case& c : cases) {
		c.choice->SetValue(B_CONTROL_ON);
		std::unique_ptr<BMessage> marks(window->MakeMarksMessage());
		EXPECT_EQ(marks->what, uint32('Mmrk'));
		EXPECT_EQ(marks->FindInt16("mkstat", 0), c.status);
		EXPECT_EQ(marks->FindInt32("mkcolor", 0), 0x0000FF00);
		type_code type;
		int32 count = 0;
		marks->GetInfo("reckeys", &type, &count);
		ASSERT_EQ(count, 30);
		for (int32 i = 0; i < count; i++) {
			int64 key = 0;
			marks->FindInt64("reckeys", i, &key);
			EXPECT_EQ(key, 1000 + i);
		}
	}
}

TEST_F(MarkWindowTest, OtherArchivesAreSkippedAndAnEmptyListKeepsASize)
{
	BMessage selection = SelectionMessage(2);
	BMessage stranger;
	stranger.AddString("class", "QVDataRec");
	selection.AddMessage("QVDataItem", &stranger);
	EXPECT_EQ(Open(selection)->List()->CountItems(), 2);

	QVMarkWindow* empty = Open(BMessage('Mmrk'));
	EXPECT_EQ(empty->List()->CountItems(), 0);
	EXPECT_EQ(empty->Bounds().Width(), 180);
	EXPECT_GT(empty->List()->Frame().Height(), 100);
}

// The name in red from x + 5, the value texts in black after x + 110; nothing
// marks the selected row.
TEST_F(MarkWindowTest, RowsDrawNameInRedAndValuesInBlack)
{
	QVMarkWindow* window = Open(SelectionMessage(3));
	QVDataList* list = window->List();
	list->Select(0);
	QImage image = Render(list);
	BRect row = list->ItemFrame(0);
	int red = 0, redLeft = 1000, darkLeft = 1000, nonWhiteOutsideText = 0;
	for (int y = int(row.top); y <= int(row.bottom); y++)
		for (int x = 0; x < image.width(); x++) {
			QColor c = image.pixelColor(x, y);
			if (c.red() > 200 && c.green() < 100) {
				red++;
				redLeft = std::min(redLeft, x);
			} else if (c.red() < 100 && c.green() < 100) {
				darkLeft = std::min(darkLeft, x);
			}
			if (x < 5 && c != Qt::white)
				nonWhiteOutsideText++;
		}
	EXPECT_GT(red, 10);
	EXPECT_GE(redLeft, 5);
	EXPECT_LE(redLeft, 7);
	EXPECT_GE(darkLeft, 110);
	EXPECT_EQ(nonWhiteOutsideText, 0);
}

} // namespace
