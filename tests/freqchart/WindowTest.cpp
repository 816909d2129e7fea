// freqchart's application and main window in process: the menus, the
// commands, what the other programs send, and the group-size dialog.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/common/EventLoop.h"
#include "tests/common/MenuTree.h"
#include "tests/freqchart/AppFixture.h"

#include "freqchart/QVDistFrame.h"
#include "freqchart/QVGpSelect.h"
#include "graph/KGAxisEditWind.h"
#include "graph/KGOdometer.h"
#include "graph/KGPanelView.h"
#include "graph/SetPalette.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BPictureButton.h"
#include "platform/interface/BScreen.h"
#include "platform/interface/BTextControl.h"
#include "plotwindow/PlotAxes.h"
#include "plotwindow/PlotChrome.h"
#include "plotwindow/PlotFileSide.h"

namespace {

TEST_F(AppTest, TheMenusAreExactlyTheTable)
{
	// MenuLines indents two spaces for each level, puts a shortcut's key in brackets and appends
	// "(marked)" to a marked item. Undo and Redo both print [Z], so this list cannot tell their
	// shortcuts apart.
	std::vector<std::string> lines = MenuLines(Bar());
	const std::vector<std::string> expected = {"File",
	                                           "  About…",
	                                           "  -",
	                                           "  Open… [O]",
	                                           "  -",
	                                           "  Save As…",
	                                           "  -",
	                                           "  Print Setup…",
	                                           "  Print…",
	                                           "  Export…",
	                                           "  -",
	                                           "  Quit [Q]",
	                                           "  -",
	                                           "  Open Recent",
	                                           "Data",
	                                           "  Allow Marking (marked)",
	                                           "  -",
	                                           "  Unselect",
	                                           "    Unmark",
	                                           "    Unsuppress",
	                                           "    Undelete",
	                                           "  -",
	                                           "  Plot Type",
	                                           "    Histogram",
	                                           "    Percentile",
	                                           "    Std.Deviations",
	                                           "  Group Size…",
	                                           "  Fit Distribution",
	                                           "  -",
	                                           "  Reset Axes",
	                                           "  -",
	                                           "  Set Axes…",
	                                           "  -",
	                                           "  Remove Set",
	                                           "  -",
	                                           "  Show Records",
	                                           "Edit",
	                                           "  Undo [Z]",
	                                           "  Redo [Z]",
	                                           "  -",
	                                           "  Copy [C]",
	                                           "  Paste [V]"};
	// The whole list is compared at once, so an item that is added, dropped, renamed or moved
	// fails here, and the table above must change with the menus.
	EXPECT_EQ(lines, expected);
	// "…" is the one ellipsis character.
	EXPECT_STREQ(Item("Open…")->Label(), "Open\u2026");
	EXPECT_EQ(Item("About…")->Message()->what, uint32(B_ABOUT_REQUESTED));
	EXPECT_EQ(Item("Quit")->Message()->what, uint32(B_QUIT_REQUESTED));
	EXPECT_EQ(Item("Reset Axes")->Message()->what, uint32('fRst'));
}

// The plot types' table makes the Plot Type items: each item's command shows
// its type and the menu then marks that item alone.
TEST_F(AppTest, EachPlotTypeItemShowsItsType)
{
	// The test walks the same table the menu is checked against, so a new plot type is covered as
	// soon as it has an entry with a label, a command and a type.
	for (const SDistTypeEntry& entry : kDistTypes) {
		SCOPED_TRACE(entry.menuItem);
		ASSERT_NE(Item(entry.menuItem), nullptr);
		EXPECT_EQ(Item(entry.menuItem)->Message()->what, entry.command);
		Command(Item(entry.menuItem)->Message()->what);
		EXPECT_EQ(app->Sets().DistType(), entry.type);
		// The menus are opened again after the command, before the marks are read. The inner loop
		// then looks at the other types' items too, so a mark left behind on the previous type
		// fails.
		OpenMenus();
		for (const SDistTypeEntry& other : kDistTypes)
			EXPECT_EQ(Item(other.menuItem)->IsMarked(), other.type == entry.type) << other.menuItem;
	}
}

// Pins the state before the first set arrives: commands that need data are disabled, yet the plot
// already has a type, two labels and a Y axis up to 20, so it can be drawn empty.
TEST_F(AppTest, WithoutSetsNothingCanBeSavedPrintedOrShown)
{
	OpenMenus();
	EXPECT_FALSE(Item("Save As…")->IsEnabled());
	EXPECT_FALSE(Item("Print…")->IsEnabled());
	EXPECT_FALSE(Item("Unmark")->IsEnabled());
	EXPECT_TRUE(Item("Histogram")->IsMarked());
	EXPECT_FALSE(window->Chrome()->PanelButton()->IsEnabled());
	EXPECT_STREQ(window->Title(), "Distribution");
	EXPECT_STREQ(window->Plot()->GetXLabel(), "Data");
	EXPECT_STREQ(window->Plot()->GetYLabel(), "Number");
	EXPECT_EQ(window->Plot()->YAxis()->Max(), 20);
}

TEST_F(AppTest, TwoMessagesOfSetsAddInOrderAndTheTitleIsTheFirstSets)
{
	// The first set is named and the second is not. The title is the first set's name followed by
	// ":/", and the later message must leave it alone.
	Send(DataSets({MakeSet(1, {{{1}}, {{2}}, {{3}}}, "First"), MakeSample({4, 5, 6, 7})}));
	EXPECT_STREQ(window->Title(), "First:/");
	Send(DataSets({MakeSet(1, {{{9}}, {{10}}, {{11}}}, "Third")}));
	// An assertion rather than an expectation, because the next line reads index 2 and must not
	// run with fewer than three sets.
	ASSERT_EQ(app->Sets().NumSets(), 3);
	EXPECT_STREQ(app->Sets().DataSet(2)->SetName(), "Third");
	EXPECT_STREQ(window->Title(), "First:/");
	// One display box belongs to one set, so the boxes grow with the sets: two from the first
	// message and one from the second.
	EXPECT_EQ(window->DisplayFrame()->CountDisplays(), 3);
	// Recalculated and grouped: every box has its figures, the panel shows.
	EXPECT_EQ(Samples(1), 4);
	EXPECT_GT(window->GroupWidth(), 0);
	EXPECT_TRUE(window->Chrome()->PanelShown());
	EXPECT_TRUE(window->Chrome()->PanelButton()->IsEnabled());
	OpenMenus();
	EXPECT_TRUE(Item("Save As…")->IsEnabled());
}

TEST_F(AppTest, EntriesThatAreNotDataSetsAreSkipped)
{
	BMessage message = DataSets({MakeSample({1, 2, 3})});
	// The entry of a foreign class sits between two good ones. Reading that stopped at the first
	// bad entry would give one set, and reading that accepted it would give three; skipping gives
	// two.
	BMessage other;
	other.AddString("class", "Nothing");
	message.AddMessage("qvdataset", &other);
	BMessage archive;
	QVData* last = MakeSample({4, 5, 6});
	// The set is written into the archive, so the object itself can be deleted before the message
	// is sent.
	last->Archive(&archive, true);
	delete last;
	message.AddMessage("qvdataset", &archive);
	Send(message);
	EXPECT_EQ(app->Sets().NumSets(), 2);
}

// Builds a 'Mmrk' message: one status and one colour that hold for the whole message, then one
// "reckeys" entry for each record. The records are given as indices into data but travel as keys,
// so a caller can append keys of another set to the same message.
BMessage Marks(QVData* data, EDataStatus status, int32 color, std::initializer_list<long> records)
{
	BMessage marks('Mmrk');
	marks.AddInt16("mkstat", int16(status));
	marks.AddInt32("mkcolor", color);
	for (long i : records)
		marks.AddInt64("reckeys", data->DataRecord(i)->Key());
	return marks;
}

// Marks reach every set before any is recalculated, and the figures are
// the new ones as soon as the marks are handled: nothing waits in the
// window's queue, as in fitchart.
TEST_F(AppTest, MarksRecalculateEverySetBeforeTheyAreHandled)
{
	Send(DataSets({MakeSample({1, 2, 3, 4, 5}), MakeSample({6, 7, 8, 9, 10})}));
	QVData* first = app->Sets().DataSet(0);
	QVData* second = app->Sets().DataSet(1);
	BMessage marks = Marks(first, eDataSuppressed, 0, {0, 1});
	// Puts a record of the second set into the same message, so that a single message has to reach
	// both sets.
	marks.AddInt64("reckeys", second->DataRecord(2)->Key());
	// MarkData is called directly instead of through Send, so the queue count below shows whether
	// it posted work for later. It gets a heap copy, which the test does not delete.
	app->MarkData(new BMessage(marks));
	EXPECT_EQ(window->CountQueuedMessages(), 0);
	// Two of five records are suppressed in the first set and one of five in the second, which
	// leaves 3 and 4 samples.
	EXPECT_EQ(Samples(0), 3);
	EXPECT_EQ(Samples(1), 4);
	EXPECT_TRUE(window->FileSide()->IsChanged());
}

TEST_F(AppTest, MarksChangeTheFiguresOnlyWhileMarkingIsAllowed)
{
	Send(DataSets({MakeSample({1, 2, 3, 4, 5})}));
	QVData* data = app->Sets().DataSet(0);
	// Marking is allowed at the start, so this first command turns it off and the same command
	// further down turns it on again.
	Command(kMsgAllowMarking);
	EXPECT_FALSE(Item("Allow Marking")->IsMarked());
	// With marking off the message has no effect at all: the five samples stay and the file does
	// not count as changed.
	Send(Marks(data, eDataSuppressed, 0, {0, 1}));
	EXPECT_EQ(Samples(0), 5);
	EXPECT_FALSE(window->FileSide()->IsChanged());

	Command(kMsgAllowMarking);
	// The same marks as before, now accepted: records 0 and 1 drop out and three of five samples
	// remain.
	Send(Marks(data, eDataSuppressed, 0, {0, 1}));
	EXPECT_EQ(Samples(0), 3);
	// Statuses the user applied would be lost with the window.
	EXPECT_TRUE(window->FileSide()->IsChanged());

	OpenMenus();
	// The Unselect items follow the statuses present in the data. Records are suppressed but none
	// is marked, so Unsuppress is enabled and Unmark is not; once the suppression is cleared,
	// Unsuppress is disabled too.
	EXPECT_TRUE(Item("Unsuppress")->IsEnabled());
	EXPECT_FALSE(Item("Unmark")->IsEnabled());
	Command(kMsgUnsuppress);
	EXPECT_EQ(Samples(0), 5);
	OpenMenus();
	EXPECT_FALSE(Item("Unsuppress")->IsEnabled());
}

// Sets no distribution can be drawn of, and extreme values: the window keeps
// working and the boxes say what they can.
TEST_F(AppTest, SmallOddAndExtremeSetsAreShownWithoutHarm)
{
	const float nan = std::nanf(""), inf = INFINITY;
	struct Case
	{
		// what names the case in a failure, values become one record apiece, and samples is the
		// count the set's box must show.
		const char* what;
		std::vector<float> values;
		long samples;
	};
	std::vector<float> distinct;
	for (int i = 0; i < 100000; i++)
		distinct.push_back(float(i) * 0.37f);
	// A set with fewer than three usable values shows 0 samples instead of its record count. NaN
	// and the infinities do not count: of the six values in "not numbers", three are left, which
	// is just enough for a distribution.
	const Case cases[] = {
	    {"no record", {}, 0},
	    {"one record", {4}, 0},
	    {"two records", {4, 5}, 0},
	    {"not numbers", {nan, inf, -inf, 1, 2, 3}, 3},
	    {"huge values", {1e30f, -1e30f, 0, 1e30f}, 4},
	    {"100,000 distinct values", distinct, 100000},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<Row> rows;
		for (float v : c.values)
			rows.push_back({{v}});
		// The window is not reset between cases, so the sets pile up and later cases are drawn
		// together with the earlier ones. The newest set is therefore looked up by the last index.
		Send(DataSets({MakeSet(1, rows)}));
		long last = app->Sets().NumSets() - 1;
		EXPECT_EQ(Samples(last), c.samples);
		EXPECT_EQ(app->Sets().DisplayData(last)->DistributionData()->ValidDistribution(),
		          c.samples > 2);
		// Resets the axes while the extreme values are present, so the automatic scaling has to
		// cope with them before anything is drawn.
		Command('fRst');
		// Rendering has no expectation of its own; the point is that drawing comes to an end for
		// each of the three plot types with this data.
		for (EDistType type : {eDistHistogram, eDistPercentile, eDistProbit}) {
			app->Sets().SetDistType(type);
			Render(window->Plot());
		}
		// Back to the histogram, so that the next case's set arrives under the same plot type as
		// the first one did.
		app->Sets().SetDistType(eDistHistogram);
	}
	EXPECT_GT(window->GroupWidth(), 0);
}

TEST_F(AppTest, ASetsColourComesFromItsBoxAndDefaultsToNone)
{
	Send(DataSets({MakeSample({1, 2, 3}), MakeSample({4, 5, 6})}));
	QVDistData* second = app->Sets().DisplayData(1);
	BMessage display('SDsp');
	display.AddInt64("dispset", second->Data()->Key());
	// The colour is packed as red, green, blue, alpha from the highest byte down, so 0x0000FF00 is
	// full blue with an alpha of 0.
	display.AddInt32("mkcolor", 0x0000FF00);
	Send(display);
	EXPECT_EQ(second->Color().blue, 255);
	// Without "mkcolor" the set does not keep its blue: the colour becomes all zeros, alpha
	// included.
	BMessage bare('SDsp');
	bare.AddInt64("dispset", second->Data()->Key());
	Send(bare);
	rgb_color none = second->Color();
	EXPECT_EQ(none.red + none.green + none.blue + none.alpha, 0);
	// A key meant to match no set must not fall back to some other one, so the first set still has
	// the palette's first colour.
	BMessage nobody('SDsp');
	nobody.AddInt64("dispset", 12345);
	nobody.AddInt32("mkcolor", 0x0000FF00);
	Send(nobody);
	EXPECT_EQ(app->Sets().DisplayData(0)->Color(), SetPalette::Color(0));
}

TEST_F(AppTest, SixtyFourValuesGroupByTenAndAGivenSizeRegroups)
{
	std::vector<Row> rows;
	for (int v = 1; v <= 64; v++)
		rows.push_back({{float(v)}});
	Send(DataSets({MakeSet(1, rows)}));
	EXPECT_EQ(window->GroupWidth(), 10);
	// The window and the sets each report a group width, and the two must agree.
	EXPECT_EQ(app->Sets().GroupWidth(), 10);

	struct Case
	{
		float width;
		float expected;
	};
	// A given size is not taken as it stands: 2.5 is already a round step and is kept, while 3
	// goes up to 5, the same step ConvertUp gives for 3.
	for (Case c : {Case{2.5f, 2.5f}, Case{3, 5}}) {
		BMessage size('Gsiz');
		size.AddFloat("gpwidth", c.width);
		Send(size);
		EXPECT_EQ(window->GroupWidth(), c.expected);
	}
	// A recalculation chooses the width again.
	Command('fRst');
	EXPECT_EQ(window->GroupWidth(), 10);
}

// A width the user chose stays when marks arrive and when a status is
// cleared, until the user asks for the automatic width or resets the axes.
TEST_F(AppTest, AChosenGroupSizeOutlastsMarks)
{
	std::vector<Row> rows;
	for (int v = 1; v <= 64; v++)
		rows.push_back({{float(v)}});
	Send(DataSets({MakeSet(1, rows)}));
	QVData* data = app->Sets().DataSet(0);
	// Sends the message the group-size dialog would send, with the width in "gpwidth".
	auto choose = [&](float width) {
		BMessage size('Gsiz');
		size.AddFloat("gpwidth", width);
		Send(size);
	};
	choose(2.5f);
	Send(Marks(data, eDataMarked, 0x0000FF00, {0, 1}));
	EXPECT_EQ(window->GroupWidth(), 2.5f) << "marks";
	EXPECT_EQ(app->Sets().GroupWidth(), 2.5f);
	// Checks the groups themselves and not just the stored number: the values begin at 1, and a
	// first group that ends at 2.5 shows that the set was grouped with the chosen width.
	EXPECT_EQ(app->Sets().DisplayData(0)->GroupInfo(0)->End(), 2.5f);
	Send(Marks(data, eDataSuppressed, 0, {2, 3}));
	// Suppressing two of the 64 records forces a real recalculation, the step at which an
	// automatic width would replace the chosen one.
	EXPECT_EQ(Samples(0), 62);
	EXPECT_EQ(window->GroupWidth(), 2.5f) << "suppressed";
	Command(kMsgUnsuppress);
	EXPECT_EQ(window->GroupWidth(), 2.5f) << "unsuppressed";

	// 'Gsiz' without a width, as the dialog's Automatic sends it.
	Send(BMessage('Gsiz'));
	EXPECT_EQ(window->GroupWidth(), 10);
	// Marks after the return to the automatic width must not bring the old 2.5 back.
	Send(Marks(data, eDataMarked, 0x0000FF00, {4}));
	EXPECT_EQ(window->GroupWidth(), 10);

	choose(5);
	Command('fRst');
	EXPECT_EQ(window->GroupWidth(), 10) << "Reset Axes";
	// The same check after Reset Axes: the chosen 5 has to be forgotten, not just hidden until the
	// next recalculation.
	Send(Marks(data, eDataMarked, 0x0000FF00, {5}));
	EXPECT_EQ(window->GroupWidth(), 10);
}

TEST_F(AppTest, EachPlotTypeScalesItsYAxis)
{
	Send(DataSets({MakeSample({1, 2, 3, 4, 5})}));
	// The axis is fetched once and read after each command, so the test relies on the plot
	// changing this object in place instead of replacing it.
	KGOrdinate* y = window->Plot()->YAxis();
	// The order matters. Standard deviations come first and leave a negative minimum, half steps
	// and one decimal on the axis, so the histogram at the end passes only if it sets these values
	// itself.
	Command(QVDistWindow::kMsgProbit);
	EXPECT_EQ(y->Min(), -4);
	EXPECT_EQ(y->Max(), 4);
	EXPECT_EQ(y->Interval(), 0.5f);
	EXPECT_EQ(y->NumberFormat(), eFormatFixed);
	EXPECT_EQ(y->NumberPrecision(), 1);
	EXPECT_STREQ(window->Plot()->GetYLabel(), "Standard Deviations");
	Command(QVDistWindow::kMsgPercentile);
	EXPECT_EQ(y->Max(), 100);
	EXPECT_STREQ(window->Plot()->GetYLabel(), "Percentile");
	OpenMenus();
	EXPECT_TRUE(Item("Percentile")->IsMarked());
	EXPECT_FALSE(Item("Std.Deviations")->IsMarked());
	Command(QVDistWindow::kMsgHistogram);
	EXPECT_EQ(y->Min(), 0);
	// Two values at most in a group: the counts are labelled 0, 1 and 2,
	// never at the half steps the axis would choose for that span.
	EXPECT_FLOAT_EQ(y->Max(), 2);
	EXPECT_EQ(y->Interval(), 1);
	EXPECT_EQ(y->NumberPrecision(), 0);
	EXPECT_STREQ(window->Plot()->GetYLabel(), "Number");
}

TEST_F(AppTest, TheAxisEditorsReplySetsTheAxesLabelsMarkAndColour)
{
	Send(DataSets({MakeSample({1, 2, 3, 4, 5})}));
	// The editor's reply carries an archived axis with the label added to the same message as
	// "KGAEla". Only an X axis is sent, so the Y label must stay "Number".
	KGGraphAxis x;
	x.SetSpan(2, 4);
	x.SetInterval(0.5f);
	BMessage xAxis;
	x.Archive(&xAxis);
	xAxis.AddString("KGAEla", "Speed (km/s)");
	BMessage reply('KGaw');
	reply.AddMessage("KGAExax", &xAxis);
	reply.AddInt32("KGPCol", 0x00FF0000);
	reply.AddInt16("KGPMark", int16(eMarkPlus));
	// MessageReceived is called from the test's thread, so the test takes the window's lock that
	// the window's own loop would otherwise hold.
	window->Lock();
	window->MessageReceived(&reply);
	window->Unlock();
	EXPECT_EQ(window->Plot()->XAxis()->Min(), 2);
	EXPECT_EQ(window->Plot()->XAxis()->Max(), 4);
	EXPECT_STREQ(window->Plot()->GetXLabel(), "Speed (km/s)");
	EXPECT_STREQ(window->Plot()->GetYLabel(), "Number");
	// In the packed colour 0x00FF0000 the second byte from the top is green.
	EXPECT_EQ(window->Plot()->PlotColor().green, 255);
	EXPECT_EQ(window->Plot()->PlotMark(), eMarkPlus);
}

// Set Axes… opens the editor without plot options (neither plotter draws
// with them) at the window's bottom-right corner, or, for a window near the
// screen's bottom and right, moved in until the whole editor shows.
TEST_F(AppTest, TheAxisEditorOpensOnTheScreenWithoutPlotOptions)
{
	const BRect screen = BScreen(window).Frame();
	ASSERT_TRUE(screen.IsValid());
	const BRect frame = window->Frame();
	// Puts the window's bottom-right corner 20 pixels from the screen's right edge and 30 from its
	// bottom, too little room for the editor to open there.
	const BPoint nearTheCorner(screen.right - frame.Width() - 20,
	                           screen.bottom - frame.Height() - 30);
	struct Case
	{
		BPoint where;
		bool atTheCorner;
	};
	for (Case c : {Case{BPoint(0, 0), true}, Case{nearTheCorner, false}}) {
		const BPoint where = c.where;
		window->Lock();
		window->MoveTo(where);
		// The corner is read after the move and under the same lock, so it is the position the
		// editor is opened from.
		const BPoint corner = window->Frame().RightBottom();
		KGAxisEditWind* editor = OpenAxisEditor(window, window->Plot());
		window->Unlock();
		ProcessEvents();
		editor->Lock();
		// The frame is copied because the editor is gone after Quit, which also gives up the lock;
		// that is why no Unlock follows.
		const BRect shown = editor->Frame();
		EXPECT_EQ(editor->Panel()->ColorControl(), nullptr);
		EXPECT_EQ(editor->Panel()->PlotMarkMenu(), nullptr);
		EXPECT_STREQ(editor->Title(), "Change Axes");
		editor->Quit();
		ProcessEvents();
		// The left edge may be at most the screen's right minus the editor's width. With a right
		// edge of 1023 and a width of 300, a corner at 1003 is moved in to 723, while a corner at
		// 500 stays.
		const BPoint expected(std::min(corner.x, screen.right - shown.Width()),
		                      std::min(corner.y, screen.bottom - shown.Height()));
		EXPECT_EQ(shown.LeftTop(), expected) << "window at " << where.x << ", " << where.y;
		EXPECT_TRUE(screen.Contains(shown)) << "window at " << where.x << ", " << where.y;
		// Makes sure that the two cases really differ, one at the corner and one moved in;
		// otherwise a change in window sizes could leave one of them untested.
		EXPECT_EQ(shown.LeftTop() == corner, c.atTheCorner)
		    << "window at " << where.x << ", " << where.y;
	}
}

TEST_F(AppTest, ThePanelButtonHidesAndShowsThePanel)
{
	Send(DataSets({MakeSample({1, 2, 3})}));
	float shown = window->Bounds().Width();
	BPictureButton* button = window->Chrome()->PanelButton();
	// The command goes out without a click, so the test first sets the button to the value a click
	// would leave: 0 hides the panel and 1 shows it.
	button->SetValue(0);
	Command(PlotChrome::kMsgPanel);
	EXPECT_LT(window->Bounds().Width(), shown - 100);
	button->SetValue(1);
	Command(PlotChrome::kMsgPanel);
	// The width must come back exactly, or the window would drift a little with each hide and
	// show.
	EXPECT_EQ(window->Bounds().Width(), shown);
}

// The X/Y read-out stays on the bar, its right end 20 pixels left of the
// plot's, and reads out the pointer whether the panel shows or not.
TEST_F(AppTest, TheReadOutStaysBesideThePlotWithOrWithoutThePanel)
{
	Send(DataSets({MakeSample({1, 2, 3, 4, 5})}));
	KGOdometer* odometer = window->Chrome()->Odometer();
	BPictureButton* button = window->Chrome()->PanelButton();
	// Hiding, showing and hiding again checks the position after a change in both directions.
	for (int32 shown : {0, 1, 0}) {
		button->SetValue(shown);
		Command(PlotChrome::kMsgPanel);
		window->Lock();
		const BRect frame = odometer->Frame(), plot = window->Plot()->Frame();
		EXPECT_EQ(frame.right, plot.right - 20) << "panel shown " << shown;
		EXPECT_GE(frame.left, 0) << "panel shown " << shown;
		// A point 5 pixels inside the plot's frame stands for the pointer, and the read-out must
		// then have text.
		window->Plot()->MouseMoved(window->Plot()->PlotFrame().LeftTop() + BPoint(5, 5),
		                           B_INSIDE_VIEW, nullptr);
		EXPECT_STRNE(odometer->XText(), "") << "panel shown " << shown;
		// Sends the exit a real pointer would cause, so the next round starts with the pointer
		// outside.
		window->Plot()->MouseMoved(BPoint(0, 0), B_EXITED_VIEW, nullptr);
		window->Unlock();
	}
}

// The dialog's text: a positive number and nothing after it.
TEST(GroupSizeTest, OnlyAPositiveNumberIsAWidth)
{
	struct Case
	{
		const char* text;
		bool accepted;
		float width;
	};
	// Blanks around the number are accepted, other text is not. "inf" and "nan" need their own
	// refusal because C's number parsing accepts both, and a decimal comma is refused instead of
	// being read as 2.
	const Case cases[] = {
	    {"2.5", true, 2.5f}, {"3", true, 3},    {"1e3", true, 1000}, {" 4 ", true, 4},
	    {"0", false, 0},     {"-1", false, 0},  {"abc", false, 0},   {"2,5", false, 0},
	    {"", false, 0},      {"inf", false, 0}, {"nan", false, 0},
	};
	for (const Case& c : cases) {
		float width = 0;
		EXPECT_EQ(QVGpSelect::ParseWidth(c.text, &width), c.accepted) << '"' << c.text << '"';
		// The width is compared just for accepted text; what it holds after a refusal is not part
		// of the contract tested here.
		if (c.accepted) {
			EXPECT_EQ(width, c.width) << c.text;
		}
	}
}

TEST(GroupSizeTest, TheDialogShowsTheWidthAndClosesOnApply)
{
	// The rectangle has no extent, so the dialog has to size itself around its controls; the
	// checks below measure against the bounds it arrives at.
	auto* dialog =
	    new QVGpSelect(12.3456f, BRect(100, 100, 100, 100), "Set Group Size", B_TITLED_WINDOW_LOOK,
	                   B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
	EXPECT_STREQ(dialog->TextControl()->Text(), "12.35");
	EXPECT_STREQ(dialog->TextControl()->Label(), "Group Size:");
	BRect text = dialog->TextControl()->Frame(), button = dialog->ApplyButton()->Frame();
	EXPECT_EQ(text.LeftTop(), BPoint(5, 5));
	EXPECT_EQ(button.right, dialog->Bounds().right - 5);
	EXPECT_EQ(button.bottom, dialog->Bounds().bottom - 5);
	BRect automatic = dialog->AutomaticButton()->Frame();
	EXPECT_STREQ(dialog->AutomaticButton()->Label(), "Automatic");
	EXPECT_EQ(automatic.right, button.left - 5);
	EXPECT_EQ(automatic.bottom, button.bottom);
	// Automatic is placed leftwards from Apply, so this is what shows that the dialog is wide
	// enough for both buttons and the margin.
	EXPECT_GE(automatic.left, 5);
	CloseWindow(dialog);
}

} // namespace

namespace {

// One set of 400,000 records of one number.
BMessage LargeSets(const char* name)
{
	std::vector<Row> rows(400000);
	// The values repeat from 0 to 999, 400 times over, so the set is large in records but has few
	// distinct values.
	for (size_t i = 0; i < rows.size(); i++)
		rows[i].values = {float(i % 1000)};
	return DataSets({MakeSet(1, rows, name)});
}

} // namespace

// With no loop to bring built sets back (an export from the command line),
// even a large message's sets are added at once.
TEST_F(AppTest, WithoutALoopALargeMessageIsAddedAtOnce)
{
	Send(LargeSets("Large"));
	ASSERT_EQ(app->Sets().NumSets(), 1);
	EXPECT_STREQ(window->Title(), "Large:/");
}

// Sets of a large message are built on another thread; the application's own
// loop runs so that the built sets come back to it.
class LargeSetsTest : public AppTest
{
protected:
	// Calls BLooper's Run explicitly: it starts the loop on its own thread and returns, whereas
	// BApplication's Run would keep the test's thread until the application quits.
	LargeSetsTest() { app->BLooper::Run(); }
};

TEST_F(LargeSetsTest, TheWindowAnswersWhileALargeSetIsBuiltAndTheSetsKeepTheirOrder)
{
	// The messages are prepared before the first is sent, because making 400,000 rows takes time
	// in which the first build could finish and spoil the checks made while it runs.
	BMessage first = LargeSets("Large");
	BMessage second = LargeSets("Later");
	BMessage small = DataSets({MakeSet(1, {{{1}}, {{2}}, {{3}}}, "Small")});
	Send(first);
	// The command is posted to the window's queue, and the changed setting shows that the window
	// handled it before the large set arrived.
	window->PostMessage(kMsgAllowMarking);
	ProcessEvents();
	EXPECT_FALSE(window->AllowMarking());
	EXPECT_EQ(std::string(window->Title()), "Receiving about 400,000 records\u2026");
	Send(small);
	// A small message would need no thread, but adding it at once would put it ahead of the large
	// one sent earlier, so it waits.
	EXPECT_EQ(app->Sets().NumSets(), 0);
	Send(second);

	// The lambda is tried repeatedly while events are handled, until the three sets are in. Their
	// order below is the order of sending, not that of finishing.
	ASSERT_TRUE(PumpUntil([&] { return app->Sets().NumSets() == 3; }));
	EXPECT_STREQ(app->Sets().DataSet(0)->SetName(), "Large");
	EXPECT_EQ(app->Sets().DataSet(0)->NumRecords(), 400000);
	EXPECT_STREQ(app->Sets().DataSet(1)->SetName(), "Small");
	EXPECT_STREQ(app->Sets().DataSet(2)->SetName(), "Later");
	EXPECT_STREQ(window->Title(), "Large:/");
	EXPECT_EQ(window->DisplayFrame()->CountDisplays(), 3);
}

// A window closed and the application deleted while a build runs lose the
// sets and nothing else.
TEST_F(LargeSetsTest, QuittingWhileSetsAreBuiltDropsThem)
{
	BMessage large = LargeSets("Large");
	Send(large);
	// This small message waits behind the build, so there is both a running build and a waiting
	// message when the test ends. What matters is that the cleanup afterwards copes with both.
	Send(DataSets({MakeSample({1, 2, 3})}));
	EXPECT_EQ(app->Sets().NumSets(), 0);
}
