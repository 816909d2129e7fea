// The axis editor: every committed field goes through the axis model, the
// fields show the repaired values and an alert tells what was wrong; Apply
// sends both axes to the reply target.
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "graph/KColorControl.h"
#include "graph/KGAxisEdit.h"
#include "graph/KGAxisEditWind.h"
#include "graph/KGPanelView.h"
#include "graph/KGPlotMarkMenu.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BTabView.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BWindow.h"
#include "services/AppServices.h"
#include "tests/common/GuiTestUtil.h"
#include "tests/common/Recorders.h"
#include "tests/common/RecordingWindow.h"

namespace {

// Drives the axis editor through its real widgets and checks what the fields, the axis model, the
// alerts and the reply message hold afterwards. The fixture opens a fresh window for each test and
// quits it at the end. Type and Choose feed input in through Qt and run the pending events, so
// that the results can be read as soon as they return; Shown and AlertLine then read them. The
// window and its X editor are replaced together, so a test that wants another window must call
// Close before Open.
class AxisEditTest : public ::testing::Test
{
protected:
	void SetUp() override { Open(false); }
	void TearDown() override { Close(); }
	void Open(bool plotOptions)
	{
		window = new KGAxisEditWind(BRect(100, 100, 400, 300), plotOptions, "Change Axes",
		                            B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		                            B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		ProcessEvents();
		// The editor belongs to the window's panel: this pointer, and what Field returns, are good
		// only until Close.
		editor = window->Panel()->XEditor();
	}
	void Close()
	{
		window->Lock();
		// Quit is called with the lock held and takes the window with it, so no Unlock follows.
		window->Quit();
		ProcessEvents();
	}

	BTextControl* Field(const char* name) const
	{
		// Null when no view has this name or when it is not a text control. Shown and Type use the
		// result unchecked, so they must be given a name the editor has.
		return dynamic_cast<BTextControl*>(editor->FindView(name));
	}
	std::string Shown(const char* name) const { return Field(name)->Text(); }
	// Types `text` over the field's contents and presses Enter.
	void Type(const char* name, const char* text)
	{
		auto* edit = Field(name)->Widget()->findChild<QLineEdit*>();
		// With everything selected the first key replaces the old text; otherwise "5" would be
		// added to the "100" already there.
		edit->selectAll();
		QTest::keyClicks(edit, QString::fromUtf8(text));
		QTest::keyClick(edit, Qt::Key_Return);
		ProcessEvents();
	}
	void Choose(const char* menuField, int index)
	{
		auto* field = dynamic_cast<BMenuField*>(editor->FindView(menuField));
		// Emitting the signal stands in for a user's pick but does not move the combo box's own
		// current item. Callers pass enum values such as eLog10Scale as the index, so they count
		// on both numberings agreeing.
		field->Widget()->findChild<QComboBox*>()->activated(index);
		ProcessEvents();
	}
	std::string AlertLine() const
	{
		// Only the newest alert is examined. The placeholder makes a failed comparison say that no
		// alert came, and avoids calling back() on an empty list.
		if (alerts.empty())
			return "(none)";
		const alert_record& alert = alerts.back();
		EXPECT_EQ(alert.title, "Axis Data Error");
		EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
		const std::string head = "Error In Entering Axis Data:\n";
		EXPECT_EQ(alert.text.substr(0, head.size()), head);
		return alert.text.substr(head.size());
	}

	KGAxisEditWind* window;
	KGAxisEdit* editor;
	AlertRecorder fRecorder;
	// Bound to the recorder's own list, so clearing it clears the recorder. It has to stay below
	// fRecorder, as members are initialised in the order of their declaration.
	std::vector<alert_record>& alerts = fRecorder.alerts;
};

TEST_F(AxisEditTest, ShowsTheAxisItEdits)
{
	EXPECT_FALSE(window->IsHidden());
	// The tabs hug the editor; Apply sits in the bottom-right corner beside them.
	BRect tabs = window->Panel()->TabView()->Frame(), bounds = window->Bounds();
	BRect apply = window->Panel()->ApplyButton()->Frame();
	EXPECT_EQ(tabs.Width(), editor->Bounds().Width() + 20);
	EXPECT_NEAR(tabs.bottom + 10, bounds.bottom, 1);
	EXPECT_EQ(apply.right + 10, bounds.right);
	EXPECT_EQ(apply.bottom + 10, bounds.bottom);
	EXPECT_NEAR(apply.left, tabs.right + 10, 1);
	EXPECT_EQ(Shown("maxval"), "100");
	EXPECT_EQ(Shown("minval"), "0");
	EXPECT_EQ(Shown("intval"), "10");
	EXPECT_EQ(Shown("divs"), "2");
	EXPECT_EQ(Shown("axislabel"), "X-Axis");

	KGGraphAxis axis;
	axis.SetSpan(-5, 5);
	axis.SetInterval(2.5f);
	// One fixed decimal is why 5 reads "5.0" below, while the starting axis shows a plain "100".
	axis.SetLabelFormat(eFormatFixed, 1);
	window->SetXDefaults(&axis);
	window->SetXLabel("Weight");
	EXPECT_EQ(Shown("maxval"), "5.0");
	EXPECT_EQ(Shown("minval"), "-5.0");
	EXPECT_EQ(Shown("intval"), "2.5");
	EXPECT_EQ(Shown("axislabel"), "Weight");
	auto* format = dynamic_cast<BMenuField*>(editor->FindView("numfmt"));
	EXPECT_EQ(format->Widget()->findChild<QComboBox*>()->currentText(), "Fixed");
	EXPECT_TRUE(alerts.empty());
}

TEST_F(AxisEditTest, EqualEndsWidenTheSpanAndSayWhy)
{
	Type("maxval", "5");
	EXPECT_TRUE(alerts.empty());
	// The maximum is already 5. The value just typed is kept and the other end gives way, moving
	// to 6.
	Type("minval", "5");
	EXPECT_EQ(Shown("minval"), "5");
	EXPECT_EQ(Shown("maxval"), "6");
	EXPECT_EQ(AlertLine(), "Axis Max. And Min. Must Differ");
}

TEST_F(AxisEditTest, TheEndsMayBeTypedInEitherOrder)
{
	Type("maxval", "50");
	Type("minval", "10");
	EXPECT_EQ(editor->Axis()->Min(), 10);
	EXPECT_EQ(editor->Axis()->Max(), 50);

	// A new window brings back 0 to 100. In either order the span in between is valid, 0 to 50
	// above and 10 to 100 here, so no repair may step in.
	Close();
	Open(false);
	Type("minval", "10");
	Type("maxval", "50");
	EXPECT_EQ(editor->Axis()->Min(), 10);
	EXPECT_EQ(editor->Axis()->Max(), 50);
	EXPECT_TRUE(alerts.empty());
}

TEST_F(AxisEditTest, ALogScaleRepairsTheMinimumAndTurnsTheIntervalIntoTheBase)
{
	// The axis starts at 0, which has no logarithm, so the minimum is raised to 1.
	Choose("scalefld", eLog10Scale);
	EXPECT_EQ(Shown("minval"), "1");
	EXPECT_EQ(AlertLine(), "Axis Min. Must Be > 0 With Log Scale");
	BTextControl* interval = Field("intval");
	// 10 is both the old interval and the new base, so this text alone proves little; the label
	// and the disabled field show the change, and the base 2 axis further down shows another
	// number.
	EXPECT_EQ(Shown("intval"), "10");
	EXPECT_FALSE(interval->IsEnabled());
	EXPECT_STREQ(interval->Label(), "Log Base:");

	Choose("scalefld", eLinearScale);
	EXPECT_TRUE(interval->IsEnabled());
	EXPECT_STREQ(interval->Label(), "Interval:");
	EXPECT_EQ(editor->Axis()->Scale(), eLinearScale);

	// An editor primed with a log axis shows the base the same way.
	KGGraphAxis log;
	// The span goes in first, because a log scale needs a minimum above 0.
	log.SetSpan(1, 1000);
	log.SetScale(eLog2Scale);
	window->SetXDefaults(&log);
	EXPECT_EQ(Shown("intval"), "2");
	EXPECT_FALSE(interval->IsEnabled());
	EXPECT_STREQ(interval->Label(), "Log Base:");
}

TEST_F(AxisEditTest, AnIntervalOrDivisionsOutOfRangeIsRepairedOrRefused)
{
	Type("intval", "0");
	EXPECT_EQ(Shown("intval"), "5");
	EXPECT_EQ(AlertLine(), "Axis Interval Too Small");
	// The next alert has the same text, so without this the check could pass on the old one.
	alerts.clear();
	// Unlike the interval, which was replaced by a new value, the divisions go back to the 2 they
	// had.
	Type("divs", "12");
	EXPECT_EQ(Shown("divs"), "2");
	EXPECT_EQ(AlertLine(), "Axis Interval Too Small");
	Type("divs", "4");
	EXPECT_EQ(editor->Axis()->Divisions(), 4);
}

TEST_F(AxisEditTest, TextThatIsNoNumberCountsAsZero)
{
	// The minimum is lowered first so that a maximum of 0 is valid. Against the starting minimum
	// of 0 the ends would be equal, and the repair would raise an alert.
	Type("minval", "-10");
	Type("maxval", "lots");
	EXPECT_EQ(editor->Axis()->Max(), 0);
	EXPECT_EQ(Shown("maxval"), "0");
	EXPECT_TRUE(alerts.empty());
}

TEST_F(AxisEditTest, FormatAndPrecisionNeverAlert)
{
	Choose("numfmt", eFormatFixed);
	Choose("prec", 1);
	EXPECT_EQ(editor->Axis()->NumberFormat(), eFormatFixed);
	EXPECT_EQ(editor->Axis()->NumberPrecision(), 1);
	EXPECT_EQ(Shown("maxval"), "100.0");
	EXPECT_TRUE(alerts.empty());
}

// A value whose text is cut to fit its field keeps its value when another
// field is committed.
TEST_F(AxisEditTest, ACutValueIsNotReadBackFromItsText)
{
	KGGraphAxis axis;
	axis.SetSpan(0, 1e9f);
	axis.SetInterval(1e8f);
	// In full the maximum would read "1,000,000,000.000", 17 characters, so the field shows it cut
	// in the middle.
	axis.SetLabelFormat(eFormatThousands, 3);
	window->SetXDefaults(&axis);
	EXPECT_EQ(Shown("maxval"), "1,000…00.000");
	// Committing the minimum must leave the maximum alone: 1e9 cannot be recovered from the cut
	// text, only from the value the axis holds.
	Type("minval", "1000");
	EXPECT_EQ(editor->Axis()->Min(), 1000);
	EXPECT_EQ(editor->Axis()->Max(), 1e9f);
}

TEST_F(AxisEditTest, ApplySendsBothAxesWithTheirLabels)
{
	auto* plot = new RecordingWindow(BRect(0, 0, 49, 49), "plot", KGPanelView::kMsgAxes);
	plot->Show();
	window->SetTarget(new BMessenger(plot));
	window->SetYLabel("Height");
	// Return in a field applies, as the button does.
	Type("maxval", "50");
	// An assertion rather than an expectation, since received[0] is read below and must exist.
	ASSERT_EQ(plot->received.size(), 1u);
	dynamic_cast<BButton*>(window->FindView("apply"))->Click();
	ProcessEvents();
	ASSERT_EQ(plot->received.size(), 2u);
	const BMessage& reply = plot->received[0];
	BMessage x, y;
	ASSERT_EQ(reply.FindMessage("KGAExax", &x), B_OK);
	ASSERT_EQ(reply.FindMessage("KGAEyax", &y), B_OK);
	EXPECT_EQ(x.what, uint32(KGAxisEdit::kMsgAxis));
	EXPECT_STREQ(x.FindString("KGAEla"), "X-Axis");
	EXPECT_STREQ(y.FindString("KGAEla"), "Height");
	// Reading the nested message into a fresh axis shows that it carries enough to rebuild the
	// edited one.
	KGGraphAxis edited;
	EXPECT_EQ(edited.SetValues(&x), eAxisOK);
	EXPECT_EQ(edited.Max(), 50);
	// Without plot options the two fields are left out altogether, so a receiver can tell "not
	// offered" from a chosen value.
	EXPECT_FALSE(reply.HasData("KGPMark", B_ANY_TYPE));
	EXPECT_FALSE(reply.HasData("KGPCol", B_ANY_TYPE));
	EXPECT_FALSE(window->IsHidden());
	plot->Lock();
	plot->Quit();
}

TEST_F(AxisEditTest, WithPlotOptionsApplyAlsoSendsTheMarkAndColour)
{
	// SetUp opened the editor without plot options, and they are chosen when the window is built,
	// so it has to be replaced.
	Close();
	Open(true);
	auto* plot = new RecordingWindow(BRect(0, 0, 49, 49), "plot", KGPanelView::kMsgAxes);
	plot->Show();
	window->SetTarget(new BMessenger(plot));
	window->SetPlotMarkDefault(eMarkDiamond);
	window->SetPlotColorDefault({0, 0, 255, 0});
	dynamic_cast<BButton*>(window->FindView("apply"))->Click();
	ProcessEvents();
	ASSERT_EQ(plot->received.size(), 1u);
	EXPECT_EQ(plot->received[0].FindInt16("KGPMark", 0), eMarkDiamond);
	EXPECT_EQ(uint32(plot->received[0].FindInt32("KGPCol", 0)),
	          uint32(ColorToValue({0, 0, 255, 0})));
	// TearDown closes only the editor, so the test quits this window itself.
	plot->Lock();
	plot->Quit();
}

} // namespace
