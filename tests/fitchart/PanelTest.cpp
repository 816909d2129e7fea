// fitchart's side panel: a set's box with its table and controls, and the
// stack of boxes.
#include <gtest/gtest.h>

#include "tests/fitchart/FitchartTestUtil.h"

#include "datamodel/QVDataType.h"
#include "fitchart/KSRegressionView.h"
#include "fitchart/QVRegrFrame.h"
#include "fitchart/QVRegrView.h"
#include "graph/KColorControl.h"
#include "graph/KGPlotMarkMenu.h"
#include "graph/SetPalette.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPopUpMenu.h"
#include "plotwindow/PlotPanel.h"
#include "services/AppServices.h"

namespace {

std::vector<Row> Rows(int count)
{
	std::vector<Row> rows;
	for (int i = 0; i < count; i++)
		rows.push_back({{float(i), float(2 * i + (i % 3))}});
	return rows;
}

class PanelTest : public ::testing::Test
{
protected:
	PanelTest() { window->AddChild(frame); }
	~PanelTest() override { CloseWindow(window); }

	QVRegrView* Box(QVData* data)
	{
		sets.AddSet(data);
		frame->AddDisplay(sets.DisplayData(sets.NumSets() - 1));
		return frame->DisplayView(frame->CountDisplays() - 1);
	}
	std::vector<std::string> Drawn(QVRegrView* box)
	{
		Render(box);
		std::vector<std::string> texts;
		for (const auto& drawn : box->DisplayView()->DrawnTexts())
			texts.push_back(drawn.text);
		return texts;
	}

	QVRegrSets sets;
	BWindow* window = new BWindow(BRect(0, 0, 799, 799), "panel", B_TITLED_WINDOW, 0);
	QVRegrFrame* frame = new QVRegrFrame(BRect(0, 0, 200, 100), "DispFrame",
	                                     B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
};

// The texts drawn for few points end where the figures end.
TEST_F(PanelTest, TheTableStopsWhereTheFiguresDo)
{
	std::vector<std::string> two = Drawn(Box(MakePairs(Rows(2))));
	ASSERT_FALSE(two.empty());
	EXPECT_NE(std::find(two.begin(), two.end(), "X-Axis"), two.end());
	EXPECT_EQ(two.back(), "Slope Of Y/X = Too Few Data Points");

	std::vector<std::string> four = Drawn(Box(MakePairs(Rows(4))));
	EXPECT_EQ(four.back(), "r-Value = Too Few Data Points");
	EXPECT_EQ(std::count_if(four.begin(), four.end(),
	                        [](const std::string& t) { return t.rfind("Intercept = ", 0) == 0; }),
	          1);

	std::vector<std::string> none = Drawn(Box(MakePairs({})));
	EXPECT_EQ(none.back(), "Too Few Data Points");
	EXPECT_EQ(std::find(none.begin(), none.end(), "X-Axis"), none.end());
}

// A 20-character field name shows its first 15, a 40-character set name its
// first 31.
TEST_F(PanelTest, LongNamesAreCut)
{
	QVRegrView* box = Box(MakePairs(Rows(8)));
	KSRegressionView* table = box->DisplayView();
	table->SetXLabel("Twenty characters..!");
	table->SetYLabel("Y");
	table->SetTitle("A set name of exactly forty characters!!");
	EXPECT_STREQ(table->XLabel(), "Twenty characte");
	EXPECT_STREQ(table->YLabel(), "Y");
	std::vector<std::string> texts = Drawn(box);
	EXPECT_EQ(texts[0], "Regression Data For: A set name of exactly forty cha");
	EXPECT_NE(std::find(texts.begin(), texts.end(), "Twenty characte"), texts.end());
	// The set's own names come back with the next refresh.
	box->ResetDisplay();
	EXPECT_STREQ(table->Title(), "Trial");
}

// The last line: r at the left, p ending inside the right edge, t between.
TEST_F(PanelTest, TheLastLineSpreadsAcrossTheTable)
{
	QVRegrView* box = Box(MakePairs(Rows(12)));
	Render(box);
	const auto& drawn = box->DisplayView()->DrawnTexts();
	ASSERT_GE(drawn.size(), 3u);
	const auto& r = drawn[drawn.size() - 3];
	const auto& p = drawn[drawn.size() - 2];
	const auto& t = drawn[drawn.size() - 1];
	EXPECT_EQ(r.text.rfind("r-Value = ", 0), 0u);
	EXPECT_EQ(p.text.rfind("p-Value = ", 0), 0u);
	EXPECT_EQ(t.text.rfind("t-Value = ", 0), 0u);
	KSRegressionView* table = box->DisplayView();
	float rEnd = r.where.x + table->StringWidth(r.text.c_str());
	float tEnd = t.where.x + table->StringWidth(t.text.c_str());
	EXPECT_LT(rEnd, t.where.x);
	EXPECT_LT(tEnd, p.where.x);
	EXPECT_NEAR(t.where.x - rEnd, p.where.x - tEnd, 1);
	EXPECT_LE(p.where.x + table->StringWidth(p.text.c_str()), table->Bounds().right - 3);
	EXPECT_EQ(r.where.y, p.where.y);
}

// Table at (3, 3), the controls on one line below it in order, Apply at the
// right; boxes 5 apart in the frame.
TEST_F(PanelTest, TheBoxLaysOutItsTableAndControls)
{
	QVRegrView* first = Box(MakePairs(Rows(8)));
	QVRegrView* second = Box(MakePairs(Rows(3)));
	BRect table = first->DisplayView()->Frame();
	EXPECT_EQ(table.LeftTop(), BPoint(3, 3));
	BRect box = first->Bounds();
	EXPECT_EQ(box.Width(), table.Width() + 6);
	BRect mark = first->MarkMenu()->Frame(), color = first->ColorControl()->Frame(),
	      line = first->LineMenu()->Frame(), apply = first->ApplyButton()->Frame();
	EXPECT_GT(mark.top, table.bottom);
	EXPECT_EQ(color.left, mark.right + 3);
	EXPECT_EQ(line.left, color.right + 6);
	EXPECT_LT(line.right, apply.left);
	EXPECT_EQ(apply.right, box.right - 3);
	EXPECT_EQ(first->Frame().LeftTop(), BPoint(5, 5));
	EXPECT_EQ(second->Frame().top, first->Frame().bottom + 5);
	float width, height;
	frame->GetPreferredSize(&width, &height);
	EXPECT_EQ(height, second->Frame().bottom + 5);
}

// A box that counts how often it is measured, 120 × (20 + index % 3).
class CountingBox : public BView
{
public:
	CountingBox(int index, int* measured)
	    : BView(BRect(0, 0, 5, 5), "box", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0), fIndex(index),
	      fMeasured(measured)
	{
	}
	void ResizeToPreferred() override
	{
		++*fMeasured;
		ResizeTo(120, float(20 + fIndex % 3));
	}

private:
	int fIndex;
	int* fMeasured;
};

class CountingPanel : public PlotPanel
{
public:
	CountingPanel() : PlotPanel(BRect(0, 0, 200, 100), "panel", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0) {}
	void Add(int index, int* measured) { AddBox(new CountingBox(index, measured)); }
	using PlotPanel::Box;
};

std::vector<BRect> Frames(const CountingPanel& panel, long count)
{
	std::vector<BRect> frames;
	for (long i = 0; i < count; i++)
		frames.push_back(panel.Box(i)->Frame());
	frames.push_back(panel.Frame());
	return frames;
}

// Each added box is measured once, not every box again: the stack that
// adding builds is the one a full layout gives, at one measurement a box.
TEST_F(PanelTest, AddingABoxMeasuresOnlyIt)
{
	auto* panel = new CountingPanel;
	window->AddChild(panel);
	int measured = 0;
	for (int i = 0; i < 200; i++)
		panel->Add(i, &measured);
	EXPECT_EQ(measured, 200);
	std::vector<BRect> added = Frames(*panel, 200);
	EXPECT_EQ(added[0], BRect(5, 5, 125, 25));
	EXPECT_EQ(added[1].top, added[0].bottom + 5);
	panel->ResizeToPreferred();
	EXPECT_EQ(Frames(*panel, 200), added);
	EXPECT_EQ(added.back().Width(), 130);
	EXPECT_EQ(added.back().Height(), added[199].bottom + 5);

	// The program's own boxes stack the same way.
	for (int i = 0; i < 12; i++)
		Box(MakePairs(Rows(i)));
	std::vector<BRect> boxes;
	for (long i = 0; i < frame->CountDisplays(); i++)
		boxes.push_back(frame->DisplayView(i)->Frame());
	boxes.push_back(frame->Frame());
	frame->ResizeToPreferred();
	for (long i = 0; i < frame->CountDisplays(); i++)
		EXPECT_EQ(frame->DisplayView(i)->Frame(), boxes[size_t(i)]) << "box " << i;
	EXPECT_EQ(frame->Frame(), boxes.back());
}

// Untouched controls send how the set is drawn: a new set's mark and colour
// from the palette and its regression line, or what a set was given before its box was made; the
// line menu's choice goes as its index.
TEST_F(PanelTest, ApplySendsTheControlsChoices)
{
	QVRegrView* box = Box(MakePairs(Rows(5)));
	std::unique_ptr<BMessage> untouched(box->MakeDisplayMessage());
	EXPECT_EQ(untouched->what, uint32('SDsp'));
	int64 key = 0;
	EXPECT_EQ(untouched->FindInt64("dispset", &key), B_OK);
	EXPECT_EQ(key, box->Data()->Data()->Key());
	EXPECT_EQ(untouched->FindInt16("dismark", 0), SetPalette::Mark(0));
	EXPECT_EQ(untouched->FindInt32("mkcolor", 0), ColorToValue(SetPalette::Color(0)));
	EXPECT_EQ(untouched->FindInt16("qvline", 0), eRegressionLine);

	QVRegrData* drawn = sets.AddSet(MakePairs(Rows(4)));
	drawn->SetPlotMark(eMarkDiamond);
	drawn->SetDataColor({255, 0, 0, 255});
	drawn->SetLineType(eIdentityLine);
	frame->AddDisplay(drawn);
	std::unique_ptr<BMessage> asDrawn(frame->DisplayView(1)->MakeDisplayMessage());
	EXPECT_EQ(asDrawn->FindInt16("dismark", 0), eMarkDiamond);
	EXPECT_EQ(asDrawn->FindInt32("mkcolor", 0), int32(ColorToValue({255, 0, 0, 255})));
	EXPECT_EQ(asDrawn->FindInt16("qvline", 0), eIdentityLine);

	BMenu* lines = box->LineMenu()->Menu();
	ASSERT_EQ(lines->CountItems(), 4);
	EXPECT_STREQ(lines->ItemAt(3)->Label(), "Point To Point");
	lines->ItemAt(3)->SetMarked(true);
	box->MarkMenu()->SetDefaultMark(eMarkDiamond);
	std::unique_ptr<BMessage> chosen(box->MakeDisplayMessage());
	EXPECT_EQ(chosen->FindInt16("qvline", 0), 3);
	EXPECT_EQ(chosen->FindInt16("dismark", 0), 3);
}

} // namespace
