// The side panel: the statistics table's texts and size, a set's box and the
// stack of boxes.
#include <set>

#include <gtest/gtest.h>

#include "freqchart/KSDistributionView.h"
#include "freqchart/QVDistFrame.h"
#include "freqchart/QVDistView.h"
#include "graph/KColorControl.h"
#include "platform/interface/BButton.h"
#include "tests/freqchart/FreqchartTestUtil.h"

namespace {

// The expected texts follow from the sample: the mean is 3 and the squared deviations sum to 10,
// so the SD is the root of 10 / 4, or 1.581. Two of these on either side of 3 give -0.162 and
// 6.162, the latter shown to three digits as 6.16.
TEST(PanelTest, TheStatisticsOfOneToFiveReadAsTheTableShowsThem)
{
	QVDistSets sets;
	sets.AddSet(MakeSample({1, 2, 3, 4, 5}));
	KGGraphAxis axis;
	// Grouped from the axis minimum 1 by 2: (1, 3] is the fullest, centred on 2.
	RegroupSets(sets, &axis, RecalculateSets(sets), 2);
	// RecalculateSets runs while the arguments of RegroupSets are evaluated, so the statistics
	// exist before the grouping that the mode is read from.
	SDistributionTexts rows = DistributionTexts(sets.DisplayData(0)->DistributionData());
	const char* left[] = {"Distribution Data For Trial",
	                      "Samples: 5",
	                      "Mean: 3  ",
	                      "PERCENTILES",
	                      "1/99: 1 / 5",
	                      "5/95: 1 / 5",
	                      "Median Value: 3"};
	const char* right[] = {"",
	                       "Range: 1/5",
	                       "+/- 2SD: -0.162 - 6.16",
	                       "",
	                       "3/97: 1 / 5",
	                       "10/90: 1 / 5",
	                       "Mode Value(Gp): 2"};
	for (size_t i = 0; i < 7; i++) {
		EXPECT_EQ(rows.left[i], left[i]) << "row " << i;
		EXPECT_EQ(rows.right[i], right[i]) << "row " << i;
	}
	// The SD has a field of its own because row 2 holds three texts, one more than the left and
	// right arrays can describe.
	EXPECT_EQ(rows.deviation, "SD: 1.581");
}

// No text of the table overlaps another or runs past the frame, whatever the
// magnitudes: tiny spreads (an SD of 0.00000158 once ran over "+/- 2SD"),
// values above 1e9 (once ">Range" everywhere), both signs and a long name.
TEST(PanelTest, TheTextsStayApartAndInsideWhateverTheValues)
{
	// Where shown is empty, only the layout is checked. In "Tiny spread" the SD 1.58E-06 keeps two
	// digits, 1.6E-06, and the lower limit 3E-06 - 3.16E-06 keeps one, -2E-07.
	const struct
	{
		const char* name;
		std::vector<float> values;
		std::vector<const char*> shown;
	} cases[] = {
	    {"Tiny", {1.000001f, 1.000002f, 1.000003f, 1.000004f, 1.000005f}, {}},
	    // Row 2 takes two digits less to hold its three texts.
	    {"Tiny spread",
	     {1e-6f, 2e-6f, 3e-6f, 4e-6f, 5e-6f},
	     {"Mean: 3E-06  ", "SD: 1.6E-06", "+/- 2SD: -2E-07 - 6E-06", "Range: 1E-06/5E-06"}},
	    {"Large", {1e10f, 2e10f, 3e10f, 4e10f, 5e10f}, {"Range: 1E+10/5E+10", "Mean: 3E+10  "}},
	    {"Both signs", {-123456.7f, -0.000123f, 0.0004567f, 98765.43f, 1234567.8f}, {}},
	    {"Both large", {-3.3e10f, -1.2e10f, 0.5f, 2.2e10f, 4.4e10f}, {}},
	    {"A set whose name is as long as a name may be", {1, 2, 3}, {}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<Row> rows;
		for (float v : c.values)
			rows.push_back({{v}});
		QVDistSets sets;
		sets.AddSet(MakeSet(1, rows, c.name));
		KGGraphAxis axis;
		RegroupSets(sets, &axis, RecalculateSets(sets), 0);
		KSDistributionView view(sets.DisplayData(0)->DistributionData());
		view.ResizeToPreferred();
		// Rendering comes after the resize and before DrawnTexts is read, so the positions belong
		// to the final size.
		Render(&view);
		const auto& drawn = view.DrawnTexts();
		// Seven left texts, five right ones that aren't blank and the SD make 13. A different
		// count ends the whole test, later cases included.
		ASSERT_EQ(drawn.size(), 13u);
		std::set<std::string> texts;
		std::string all;
		const float right = view.Bounds().right - 3;
		for (size_t i = 0; i < drawn.size(); i++) {
			texts.insert(drawn[i].text);
			all += "\n\"" + drawn[i].text + "\"";
			EXPECT_EQ(drawn[i].text.find("Range: >"), std::string::npos);
			EXPECT_EQ(drawn[i].text.find(">Range"), std::string::npos);
			const float end = drawn[i].where.x + view.StringWidth(drawn[i].text.c_str());
			EXPECT_GE(drawn[i].where.x, 3) << drawn[i].text;
			EXPECT_LE(end, right) << drawn[i].text;
			// Starting at i + 1 compares each pair once. Only texts at the same height can
			// collide, and the strict comparison below also rejects two that merely touch.
			for (size_t j = i + 1; j < drawn.size(); j++) {
				if (drawn[j].where.y != drawn[i].where.y || drawn[j].text.empty())
					continue;
				const float jEnd = drawn[j].where.x + view.StringWidth(drawn[j].text.c_str());
				EXPECT_TRUE(end < drawn[j].where.x || jEnd < drawn[i].where.x)
				    << '"' << drawn[i].text << "\" and \"" << drawn[j].text << '"';
			}
		}
		// The set ignores repeats, so a count of 1 means the text was drawn at least once. On
		// failure, all lists every drawn text.
		for (const char* text : c.shown)
			EXPECT_EQ(texts.count(text), 1u) << text << all;
	}
}

// The suppressed record doesn't count, which leaves two. Three normal records are enough for a
// full table, as the {1, 2, 3} case above shows.
TEST(PanelTest, TooFewRecordsShowOnlyTheirNotice)
{
	QVDistSets sets;
	sets.AddSet(MakeSet(1, {{{1}}, {{2}}, {{3}, eDataSuppressed}}));
	RecalculateSets(sets);
	KSDistributionView view(sets.DisplayData(0)->DistributionData());
	EXPECT_TRUE(DistributionTexts(sets.DisplayData(0)->DistributionData()).left[0].empty());
	view.ResizeToPreferred();
	QImage image = Render(&view);
	// The frame and one line of text, nothing in the rows below it.
	float width, height;
	view.GetPreferredSize(&width, &height);
	// Without this check a view that drew nothing at all would pass the blank-area scan below.
	EXPECT_GT(CountPixels(image, kBlackPixel), 0);
	int dark = 0;
	// The scan covers the lower half and stays 4 pixels inside the sides and bottom, so the frame
	// isn't counted.
	for (int y = int(height / 2); y < image.height() - 4; y++)
		for (int x = 4; x < image.width() - 4; x++)
			dark += image.pixel(x, y) != kWhitePixel;
	EXPECT_EQ(dark, 0);
}

TEST(PanelTest, TheTableIsAsWideAsItsTemplateAndSevenLinesHigh)
{
	// A view without data must still know its size, so the size can't depend on a set's texts.
	KSDistributionView view(nullptr);
	view.ResizeToPreferred();
	font_height fh;
	view.GetFontHeight(&fh);
	float line = fh.ascent + fh.descent + fh.leading + 1;
	EXPECT_FLOAT_EQ(view.Bounds().Width(),
	                view.StringWidth(KSDistributionView::kSizingTemplate) + 10);
	EXPECT_FLOAT_EQ(view.Bounds().Height(), 7 * line + 6);
	EXPECT_EQ(view.Frame().LeftTop(), BPoint(0, 0));
}

// The window owns the frame once it is added as a child. The destructor's body closes the window
// before the members are destroyed, so sets outlives the boxes that show its data.
class BoxesTest : public ::testing::Test
{
protected:
	BoxesTest()
	{
		window = new BWindow(BRect(100, 100, 600, 700), "panel", B_TITLED_WINDOW, 0);
		frame = new QVDistFrame(BRect(0, 0, 200, 300), "DistFrame", B_FOLLOW_RIGHT | B_FOLLOW_TOP,
		                        B_WILL_DRAW);
		window->AddChild(frame);
	}
	~BoxesTest() override { CloseWindow(window); }

	QVDistSets sets;
	BWindow* window;
	QVDistFrame* frame;
};

TEST_F(BoxesTest, TwoBoxesStackFivePixelsApart)
{
	frame->AddDisplay(sets.AddSet(MakeSet(1, {{{1}}, {{2}}, {{3}}}, "A")));
	frame->AddDisplay(sets.AddSet(MakeSet(1, {{{4}}, {{5}}, {{6}}}, "B")));
	QVDistView* first = frame->DisplayView(0);
	QVDistView* second = frame->DisplayView(1);
	ASSERT_NE(second, nullptr);
	// Asking for a box past the last one gives null, which also proves that only two were added.
	EXPECT_EQ(frame->DisplayView(2), nullptr);
	EXPECT_EQ(first->Frame().LeftTop(), BPoint(5, 5));
	// A height here is bottom minus top, so the sum is the first box's bottom edge plus the gap: a
	// box from 5 to 105 puts the next at 110.
	EXPECT_EQ(second->Frame().top, first->Frame().top + first->Bounds().Height() + 5);
	EXPECT_EQ(frame->Bounds().Width(), first->Bounds().Width() + 10);
	EXPECT_EQ(frame->Bounds().Height(), second->Frame().bottom + 5);

	// Inside a box: the table at (3, 3), the colour control and Apply on the
	// row below it, 3 pixels from the edges.
	BRect table = first->DisplayView()->Frame();
	EXPECT_EQ(table.LeftTop(), BPoint(3, 3));
	EXPECT_EQ(first->Bounds().Width(), table.Width() + 6);
	EXPECT_EQ(first->ColorControl()->Frame().left, 3);
	// The button is placed from the right edge, so it moves with the table's width while the
	// colour control stays at the left.
	EXPECT_EQ(first->ApplyButton()->Frame().right, first->Bounds().Width() - 3);
	EXPECT_GT(first->ColorControl()->Frame().top, table.bottom);
}

TEST_F(BoxesTest, ApplySendsTheSetsKeyAndTheChosenColour)
{
	QVDistData* set = sets.AddSet(MakeSample({1, 2, 3}));
	frame->AddDisplay(set);
	QVDistView* box = frame->DisplayView(0);
	// The bytes run red, green, blue, alpha from the highest down, so this value is pure blue with
	// alpha 0.
	box->ColorControl()->SetValue(0x0000FF00);
	std::unique_ptr<BMessage> message(box->MakeDisplayMessage());
	EXPECT_EQ(message->what, uint32('SDsp'));
	int64 key = 0;
	EXPECT_EQ(message->FindInt64("dispset", &key), B_OK);
	// The message carries the key of the underlying data, reached through Data(), rather than
	// anything of the display set itself.
	EXPECT_EQ(key, set->Data()->Key());
	EXPECT_EQ(message->FindInt32("mkcolor", 0), 0x0000FF00);
}

} // namespace
