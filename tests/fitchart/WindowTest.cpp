// fitchart's window and application in process: the menus, the commands, the
// messages other programs send, and what bad sets do to it.
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "tests/fitchart/FitchartTestUtil.h"

#include "fitchart/KSRegressionView.h"
#include "fitchart/QVRegrFrame.h"
#include "fitchart/QVRegrView.h"
#include "graph/KGAbscissa.h"
#include "graph/KGOrdinate.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPictureButton.h"
#include "plotwindow/PlotChrome.h"
#include "plotwindow/PlotFileSide.h"
#include "tests/common/MenuTree.h"
#include "tests/common/Recorders.h"

namespace {

// Puts the points alternately 0.5 above and 0.5 below a straight line, so no fit runs through all
// of them. With slope 2 the first four are (0, 0.5), (1, 1.5), (2, 4.5) and (3, 5.5). A count of n
// gives x from 0 to n - 1, which the axis and PointsIn checks rely on; a count of 0 gives no rows.
std::vector<Row> Line(int count, float slope = 2)
{
	std::vector<Row> rows;
	for (int i = 0; i < count; i++)
		rows.push_back({{float(i), slope * i + (i % 2 == 0 ? 0.5f : -0.5f)}});
	return rows;
}

using WindowTest = AppTest;

TEST_F(WindowTest, TheMenusAreFileAndData)
{
	// The menu bar is compared as flat text, two spaces of indent for each level, so a moved,
	// renamed or re-marked item fails here. Undo and Redo both read [Z]: this list can't tell
	// their shortcuts apart.
	std::vector<std::string> items = MenuLines(Bar());
	const std::vector<std::string> expected = {"File",         "  About…",
	                                           "  -",          "  Open… [O]",
	                                           "  -",          "  Save As…",
	                                           "  -",          "  Print Setup…",
	                                           "  Print…",     "  Export…",
	                                           "  -",          "  Quit [Q]",
	                                           "  -",          "  Open Recent",
	                                           "Data",         "  Allow Marking (marked)",
	                                           "  -",          "  Unselect",
	                                           "    Unmark",   "    Unsuppress",
	                                           "    Undelete", "  -",
	                                           "  Reset Axes", "  Swap Axes",
	                                           "  -",          "  Set Axes…",
	                                           "  -",          "  Remove Set",
	                                           "  -",          "  Show Records",
	                                           "Edit",         "  Undo [Z]",
	                                           "  Redo [Z]",   "  -",
	                                           "  Copy [C]",   "  Paste [V]"};
	EXPECT_EQ(items, expected);
	EXPECT_STREQ(window->Title(), "Regression");
	// No set has arrived yet, so there is nothing for the panel to show; the next test sees the
	// button enabled once one has.
	EXPECT_FALSE(window->Chrome()->PanelButton()->IsEnabled());
}

TEST_F(WindowTest, TheMenusFollowWhatTheSetsHold)
{
	BMenuBar* bar = Bar();
	// The menus are opened before each reading of the items, here for the empty window and again
	// after the sets arrive.
	OpenMenus();
	for (const char* label : {"Save As…", "Print…", "Unmark", "Unsuppress", "Undelete"})
		EXPECT_FALSE(bar->FindItem(label)->IsEnabled()) << label;
	// One record of three is suppressed and none is marked or deleted, so of the three Unselect
	// items just Unsuppress may come alive.
	Send(DataSets({MakePairs({{{1, 1}}, {{2, 2}, eDataSuppressed}, {{3, 3}}})}));
	OpenMenus();
	for (const char* label : {"Save As…", "Print…", "Unsuppress"})
		EXPECT_TRUE(bar->FindItem(label)->IsEnabled()) << label;
	EXPECT_FALSE(bar->FindItem("Unmark")->IsEnabled());
	EXPECT_FALSE(bar->FindItem("Undelete")->IsEnabled());
	EXPECT_TRUE(window->Chrome()->PanelButton()->IsEnabled());
	EXPECT_TRUE(window->Chrome()->PanelShown());
}

// The boxes stay at the top of the panel however tall the window grows.
TEST_F(WindowTest, ThePanelKeepsItsBoxesAtTheTop)
{
	Send(DataSets({MakePairs(Line(4)), MakePairs(Line(5))}));
	QVRegrFrame* frame = window->DisplayFrame();
	// Taken after the sets are in, since their boxes belong to the layout that must not move.
	const BRect before = frame->Frame();
	// The window is locked for the resize and unlocked before ProcessEvents, which lets the resize
	// reach the views. It grows in both directions, so comparing whole frames covers all four
	// sides.
	window->Lock();
	window->ResizeBy(200, 300);
	window->Unlock();
	ProcessEvents();
	EXPECT_EQ(frame->Frame(), before);
	EXPECT_EQ(frame->DisplayView(0)->Frame().top, 5);
}

// The title names the sets of the last message only; a message without sets
// keeps it.
TEST_F(WindowTest, EachDataMessageAddsItsSetsAndNamesThem)
{
	Send(DataSets({MakePairs(Line(4), "First")}));
	EXPECT_STREQ(window->Title(), "First");
	// One set and then two make three in all, but the title joins the names of this message's two.
	// Line(6) reaches x = 5, the value the last check wants within the axis.
	Send(DataSets({MakePairs(Line(5), "Second"), MakePairs(Line(6), "Third")}));
	EXPECT_EQ(app->NumSets(), 3);
	EXPECT_STREQ(window->Title(), "Second+Third");
	EXPECT_EQ(window->DisplayFrame()->CountDisplays(), 3);
	Send(BMessage('QVda'));
	EXPECT_STREQ(window->Title(), "Second+Third");
	EXPECT_EQ(app->NumSets(), 3);
	// The axes were fitted to the data when they arrived.
	EXPECT_GE(window->Plot()->XAxis()->Max(), 5);
}

TEST_F(WindowTest, UnsuppressRecalculatesAtOnce)
{
	// The suppressed point lies far off the line of the others. It stays in the set but out of the
	// fit: 3 points of 4 now, 4 once the command has run, with no further message needed.
	Send(DataSets({MakePairs({{{1, 1}}, {{2, 2}}, {{3, 30}, eDataSuppressed}, {{4, 4}}})}));
	EXPECT_EQ(Regression(0)->PointsIn(), 3);
	Command(kMsgUnsuppress);
	EXPECT_EQ(Regression(0)->PointsIn(), 4);
	// A record's status is part of the document, so changing it leaves something to save.
	EXPECT_TRUE(window->FileSide()->IsChanged());
	OpenMenus();
	EXPECT_FALSE(Bar()->FindItem("Unsuppress")->IsEnabled());
}

// Builds the message another program sends to mark records: one status and one colour for all of
// them. Records are named by key, not by position, so the indexes are looked up in the set given,
// and each must be a valid index there.
BMessage Marks(QVData* data, std::initializer_list<long> records, EDataStatus status)
{
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", int16(status));
	marks.AddInt32("mkcolor", 0x0000ff00);
	for (long index : records)
		marks.AddInt64("reckeys", data->DataRecord(index)->Key());
	return marks;
}

// Marks change the sets and their regressions only while marking is allowed.
TEST_F(WindowTest, MarksApplyOnlyWhileAllowed)
{
	Send(DataSets({MakePairs(Line(8))}));
	QVData* data = app->DataSet(0);
	// Marking starts out allowed, as the menu test shows, so the first command turns it off and
	// the second, further down, turns it on again.
	Command(kMsgAllowMarking);
	EXPECT_FALSE(window->AllowMarking());
	EXPECT_FALSE(Bar()->FindItem("Allow Marking")->IsMarked());
	Send(Marks(data, {0, 1}, eDataSuppressed));
	EXPECT_FALSE(data->HasSuppressedData());
	EXPECT_EQ(Regression(0)->PointsIn(), 8);
	// Neither the refused marks nor the switch itself counts as a change to the document.
	EXPECT_FALSE(window->FileSide()->IsChanged());

	Command(kMsgAllowMarking);
	Send(Marks(data, {0, 1}, eDataSuppressed));
	EXPECT_EQ(data->DataRecord(1)->DataStatus(), eDataSuppressed);
	// The same message now takes two of the eight records out of the fit, leaving 6.
	EXPECT_EQ(Regression(0)->PointsIn(), 6);
	EXPECT_TRUE(window->FileSide()->IsChanged());
}

// The points trade places; the axes keep their spans and captions until Reset
// Axes.
TEST_F(WindowTest, SwapAxesKeepsTheScalingUntilReset)
{
	// The two fields have spans far apart, 1 to 3 and 100 to 300, so one look at the axis maximum
	// tells which field it was fitted to: below 10 before the swap, at least 300 after the reset.
	QVData* data = MakePairs({{{1, 100}}, {{2, 300}}, {{3, 200}}});
	data->FieldType(0)->SetFieldName("Small");
	data->FieldType(1)->SetFieldName("Large");
	Send(DataSets({data}));
	KGAbscissa* x = window->Plot()->XAxis();
	const float xMax = x->Max();
	EXPECT_LT(xMax, 10);
	EXPECT_FALSE(window->FileSide()->IsChanged());
	Command(QVRegrWindow::kMsgSwapAxes);
	EXPECT_EQ(app->DataSet(0)->XField(), 1);
	EXPECT_TRUE(window->FileSide()->IsChanged()) << "a document keeps the swap";
	EXPECT_EQ(x->Max(), xMax);
	EXPECT_STREQ(window->Plot()->GetXLabel(), "Small");
	// The box names the new x field at once, while the plot's caption waits for the reset along
	// with its scaling.
	EXPECT_STREQ(window->DisplayFrame()->DisplayView(0)->DisplayView()->XLabel(), "Large");
	Command(kMsgResetAxes);
	EXPECT_GE(x->Max(), 300);
	EXPECT_STREQ(window->Plot()->GetXLabel(), "Large");
}

// Apply in a box with its controls untouched leaves the set drawn as it
// was; what the user chose there changes the set through the application.
TEST_F(WindowTest, ApplyChangesTheSetsDrawingAsTheBoxWasChanged)
{
	Send(DataSets({MakePairs(Line(5))}));
	QVRegrView* box = window->DisplayFrame()->DisplayView(0);
	const QImage before = Render(window->Plot());
	// The caller owns the message the box makes. It has to carry the set's present mark and line,
	// because fields left out read as 0, which would take the regression line away.
	std::unique_ptr<BMessage> untouched(box->MakeDisplayMessage());
	Send(*untouched);
	EXPECT_EQ(app->DisplayData(0)->PlotMark(), eMarkDot);
	EXPECT_EQ(app->DisplayData(0)->LineType(), eRegressionLine);
	EXPECT_TRUE(Render(window->Plot()) == before) << "Apply untouched changed the plot";

	// The enum's value serves as the item's position, so the line menu must list its items in the
	// enum's order.
	box->LineMenu()->Menu()->ItemAt(ePointToPoint)->SetMarked(true);
	std::unique_ptr<BMessage> display(box->MakeDisplayMessage());
	Send(*display);
	EXPECT_EQ(app->DisplayData(0)->LineType(), ePointToPoint);
	// The line was chosen anew but the mark was not, so the mark must come through as it was.
	EXPECT_EQ(app->DisplayData(0)->PlotMark(), eMarkDot);
}

TEST_F(WindowTest, ADisplayMessageChangesOnlyItsSet)
{
	Send(DataSets({MakePairs(Line(5)), MakePairs(Line(6))}));
	QVRegrData* second = app->DisplayData(1);
	BMessage display('SDsp');
	// The key of the set's data picks the set; its position in the application is not sent.
	display.AddInt64("dispset", second->Data()->Key());
	display.AddInt16("dismark", int16(eMarkDiamond));
	// Red is the top byte, as the check for 255 below shows. The value is too large for a positive
	// int32, hence the cast.
	display.AddInt32("mkcolor", int32(0xff000000));
	display.AddInt16("qvline", int16(eIdentityLine));
	Send(display);
	EXPECT_EQ(second->PlotMark(), eMarkDiamond);
	EXPECT_EQ(second->LineType(), eIdentityLine);
	EXPECT_EQ(second->DataColor().red, 255);
	EXPECT_EQ(app->DisplayData(0)->LineType(), eRegressionLine);

	// Without its other fields they read as 0; without a key, or with one
	// that matches no set, nothing changes.
	BMessage bare('SDsp');
	bare.AddInt64("dispset", second->Data()->Key());
	Send(bare);
	// The dot and no line are the values that 0 stands for, so a bare message resets both instead
	// of keeping the diamond and the identity line.
	EXPECT_EQ(second->PlotMark(), eMarkDot);
	EXPECT_EQ(second->LineType(), eNoLine);
	Send(BMessage('SDsp'));
	BMessage stranger('SDsp');
	// This number must not be the key of either set, or the test would change that set.
	stranger.AddInt64("dispset", 12345);
	stranger.AddInt16("qvline", int16(ePointToPoint));
	Send(stranger);
	// The first set's regression line is the witness: a stray message applied to it would have
	// left no line or a point-to-point one.
	EXPECT_EQ(app->DisplayData(0)->LineType(), eRegressionLine);
}

// Sets of 0 to 3 records, a vertical and a horizontal line, values that are
// not numbers and huge ones: shown, drawn, and "Too Few Data Points" where the
// figures are missing.
// No two texts of a line overlap and none runs past the frame's inside.
void ExpectTextsApartInside(KSRegressionView* table,
                            const std::vector<KSRegressionView::SDrawnText>& drawn)
{
	// The texts keep a margin of 3 on the right, and the same on the left in the loop.
	const float right = table->Bounds().right - 3;
	for (size_t i = 0; i < drawn.size(); i++) {
		float end = drawn[i].where.x + table->StringWidth(drawn[i].text.c_str());
		EXPECT_GE(drawn[i].where.x, 3) << drawn[i].text;
		EXPECT_LE(end, right) << drawn[i].text;
		for (size_t j = i + 1; j < drawn.size(); j++) {
			// Texts whose y differs by more than 1 are on different lines and can't collide: 20
			// and 20.5 are compared, 20 and 32 are not. An empty text covers nothing.
			if (std::fabs(drawn[j].where.y - drawn[i].where.y) > 1 || drawn[j].text.empty())
				continue;
			float jEnd = drawn[j].where.x + table->StringWidth(drawn[j].text.c_str());
			// One of the two must end before the other starts. The comparison is strict, so texts
			// that just touch, one ending at 60 and the other starting there, fail too.
			EXPECT_TRUE(end < drawn[j].where.x || jEnd < drawn[i].where.x)
			    << '"' << drawn[i].text << "\" and \"" << drawn[j].text << '"';
		}
	}
}

TEST_F(WindowTest, BadSetsAreShownWithoutHarm)
{
	const float inf = std::numeric_limits<float>::infinity();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// The checks at the end pick sets by position: 0 is empty, 4 is vertical (x is 5 throughout)
	// and 5 is level (y is 7 throughout), so new sets belong at the end. The set with 1e30
	// overflows a float as soon as a value is squared, since 1e60 is far above its limit of about
	// 3.4e38; the last ones try long and very small figures.
	const std::vector<std::vector<Row>> sets = {
	    {},
	    {{{1, 1}}},
	    {{{1, 1}}, {{2, 2}}},
	    {{{1, 1}}, {{2, 2}}, {{3, 3}}},
	    {{{5, 1}}, {{5, 2}}, {{5, 3}}, {{5, 4}}, {{5, 5}}, {{5, 6}}},
	    {{{1, 7}}, {{2, 7}}, {{3, 7}}, {{4, 7}}, {{5, 7}}, {{6, 7}}},
	    {{{nan, 1}}, {{inf, 2}}, {{1, -inf}}, {{2, 2}}, {{3, 3}}},
	    {{{1e30f, -1e30f}}, {{-1e30f, 1e30f}}, {{0, 0}}, {{1e30f, 1e30f}}, {{2e30f, 5}}},
	    {{{1e10f, 2e10f}},
	     {{2e10f, 3e10f}},
	     {{3e10f, 5e10f}},
	     {{4e10f, 4.5e10f}},
	     {{5e10f, 1e10f}}},
	    {{{1e-6f, 3e-7f}}, {{2e-6f, 1e-7f}}, {{3e-6f, 4e-7f}}, {{4e-6f, 2e-7f}}, {{5e-6f, 5e-7f}}},
	    {{{1, 1e-6f}}, {{2, 1e-6f}}, {{3, -1e-6f}}, {{4, 1e-6f}}, {{5, 0}}},
	};
	for (const auto& rows : sets)
		Send(DataSets({MakePairs(rows)}));
	// The test stops here if a set was turned away, because everything below looks sets up by
	// position.
	ASSERT_EQ(app->NumSets(), long(sets.size()));
	window->Lock();
	window->Plot()->Rescale();
	window->Unlock();
	Render(window->Plot());
	for (long i = 0; i < app->NumSets(); i++) {
		SCOPED_TRACE(i);
		QVRegrView* box = window->DisplayFrame()->DisplayView(i);
		Render(box);
		KSRegressionView* table = box->DisplayView();
		const auto& drawn = table->DrawnTexts();
		// Without any text the loop below would pass having checked nothing, and back() on the
		// empty set's list would be undefined.
		ASSERT_FALSE(drawn.empty());
		for (const auto& text : drawn) {
			// The search is case-sensitive and finds neither word in "Undefined". A new caption
			// with these letters inside it, such as "Dominant", would fail here.
			EXPECT_EQ(text.text.find("nan"), std::string::npos) << text.text;
			EXPECT_EQ(text.text.find("inf"), std::string::npos) << text.text;
			EXPECT_EQ(text.text.find("Range"), std::string::npos) << text.text;
		}
		ExpectTextsApartInside(table, drawn);
	}
	EXPECT_EQ(window->DisplayFrame()->DisplayView(0)->DisplayView()->DrawnTexts().back().text,
	          "Too Few Data Points");
	// A vertical line has no slope, nor anything measured from it; a level
	// one has a slope of 0 but no correlation.
	auto texts = [&](long set) {
		// Gathering the lines in a set makes count() answer 1 or 0 for a whole line, so the texts
		// must match exactly, in wording and in the way the number is written.
		std::set<std::string> all;
		for (const auto& t : window->DisplayFrame()->DisplayView(set)->DisplayView()->DrawnTexts())
			all.insert(t.text);
		return all;
	};
	// In least squares the slope divides by the spread of x, which is 0 for the vertical set. For
	// the level set that spread is 17.5 and the slope is 0 / 17.5 = 0, but r also divides by the
	// spread of y, which is 0, and so has no value.
	std::set<std::string> vertical = texts(4), level = texts(5);
	for (const char* text : {"Slope Of Y/X = Undefined", "Intercept = Undefined",
	                         "Std.Dev.Of Slope = Undefined", "Std.Dev.Of Intercept = Undefined",
	                         "Std. Error Of Y = Undefined", "Std. Error As % = Undefined",
	                         "r-Value = Undefined", "t-Value = Undefined", "p-Value = Undefined"})
		EXPECT_EQ(vertical.count(text), 1u) << text;
	for (const char* text : {"Slope Of Y/X = 0", "Std. Error Of Y = 0", "r-Value = Undefined",
	                         "t-Value = Undefined", "p-Value = Undefined"})
		EXPECT_EQ(level.count(text), 1u) << text;
}

} // namespace
