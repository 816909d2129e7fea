// Views in windows: resizing modes, attachment, and mouse events in the view's
// own coordinates.
#include <vector>

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/interface/BWindow.h"
#include "tests/common/GuiTestUtil.h"

namespace {

// A parent of 100 x 50 grows by (20, 10): each child's frame follows its mode.
TEST(ViewTest, ResizingModesMoveAndStretchChildren)
{
	// Each child starts as (10, 10, 29, 19). Following the right edge shifts it by 20 and the
	// bottom edge by 10; following both opposite edges moves only the far one, so 29 becomes 49.
	// Centred children move by half the growth, 10 and 5.
	struct Case
	{
		uint32 mode;
		BRect after;
	} cases[] = {
	    {B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 19)},
	    {B_FOLLOW_NONE, BRect(10, 10, 29, 19)},
	    {B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(30, 10, 49, 19)},
	    {B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 20, 29, 29)},
	    {B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 49, 19)},
	    {B_FOLLOW_ALL, BRect(10, 10, 49, 29)},
	    {B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(20, 15, 39, 24)},
	};
	BView parent(BRect(0, 0, 99, 49), "parent", B_FOLLOW_ALL, 0);
	// The parent owns the children once they are added, so this list only keeps them for the
	// checks and never deletes them.
	std::vector<BView*> children;
	for (const Case& c : cases) {
		children.push_back(new BView(BRect(10, 10, 29, 19), "child", c.mode, 0));
		parent.AddChild(children.back());
	}
	parent.ResizeBy(20, 10);
	for (size_t i = 0; i < children.size(); i++) {
		BRect frame = children[i]->Frame();
		EXPECT_EQ(frame, cases[i].after)
		    << "mode " << std::hex << cases[i].mode << ": " << frame.left << "," << frame.top << ","
		    << frame.right << "," << frame.bottom;
		QRect geometry = children[i]->Widget()->geometry();
		// Frame widths are one less than the pixel count: a frame from 10 to 29 has width 19 and a
		// widget 20 pixels wide.
		EXPECT_EQ(geometry.width(), int(frame.Width()) + 1);
		EXPECT_EQ(geometry.left(), int(frame.left));
	}
}

TEST(ViewTest, GrandchildrenFollowAStretchedChild)
{
	BView parent(BRect(0, 0, 99, 99), "parent", B_FOLLOW_ALL, 0);
	auto* child = new BView(BRect(0, 0, 49, 49), "child", B_FOLLOW_ALL, 0);
	auto* grandchild =
	    new BView(BRect(40, 40, 49, 49), "grandchild", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
	parent.AddChild(child);
	child->AddChild(grandchild);
	// The parent grows by 10 and 20. The child stretches by the same amounts, and its own growth
	// in turn shifts the grandchild from (40, 40) to (50, 60) without resizing it.
	parent.ResizeTo(109, 119);
	EXPECT_EQ(child->Frame(), BRect(0, 0, 59, 69));
	EXPECT_EQ(grandchild->Frame(), BRect(50, 60, 59, 69));
	EXPECT_EQ(parent.FindView("grandchild"), grandchild);
}

// Logs its hooks in call order. The points of all mouse hooks share one list, while transits holds
// entries for moves only, so the two lists have different indexes for the same event.
class RecordingView : public BView
{
public:
	RecordingView(BRect frame) : BView(frame, "recorder", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
	}

	void AttachedToWindow() override { events.push_back("attached"); }
	void AllAttached() override { events.push_back("all attached"); }
	void MouseDown(BPoint where) override
	{
		events.push_back("down");
		points.push_back(where);
		// The buttons are not passed to the hook; they are read from the message the window is
		// handling, so this must happen inside the hook.
		buttons = Window()->CurrentMessage()->FindInt32("buttons", 0);
		// The mask asked for here lasts until the button is released, so a test that wants the
		// moves outside the view must leave askForPointer on.
		if (askForPointer)
			SetMouseEventMask(B_POINTER_EVENTS);
	}
	void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		events.push_back("moved");
		points.push_back(where);
		transits.push_back(transit);
	}
	void MouseUp(BPoint where) override
	{
		events.push_back("up");
		points.push_back(where);
	}

	std::vector<std::string> events;
	std::vector<BPoint> points;
	std::vector<uint32> transits;
	int32 buttons = 0;
	bool askForPointer = true;
};

class WindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The inclusive edges 50 to 249 and 50 to 149 make a content area of 200 x 100 pixels.
		window = new BWindow(BRect(50, 50, 249, 149), "Test", B_TITLED_WINDOW_LOOK,
		                     B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE);
		view = new RecordingView(BRect(10, 20, 59, 49));
		window->AddChild(view);
		window->Show();
		ProcessEvents();
	}
	void TearDown() override { CloseWindow(window); }

	BWindow* window;
	RecordingView* view;
};

TEST_F(WindowTest, AttachingCallsTheHooksInOrder)
{
	EXPECT_EQ(view->events, (std::vector<std::string>{"attached", "all attached"}));
	EXPECT_EQ(view->Window(), window);
	EXPECT_EQ(window->FindView("recorder"), view);
	EXPECT_EQ(window->Widget()->width(), 200);
	EXPECT_EQ(window->Widget()->height(), 100);
}

// Events reach the view in its own coordinates; with the pointer-events mask
// asked for in MouseDown the view keeps getting them outside its bounds.
TEST_F(WindowTest, MouseEventsArriveInViewCoordinates)
{
	// Drops the entries made while attaching, so that the whole list can be compared below.
	view->events.clear();
	QWidget* widget = view->Widget();
	QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
	// A move made with the left button held: no button caused it, but the left one is listed as
	// down. The view is 50 pixels wide, so x = 80 is outside, and since the press was inside the
	// transit is an exit.
	QMouseEvent move(QEvent::MouseMove, QPointF(80, 3), widget->mapToGlobal(QPointF(80, 3)),
	                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(widget, &move);
	QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 3));
	ProcessEvents();
	ASSERT_EQ(view->events, (std::vector<std::string>{"down", "moved", "up"}));
	EXPECT_EQ(view->points[0], BPoint(5, 7));
	EXPECT_EQ(view->points[1], BPoint(80, 3));
	EXPECT_EQ(view->transits[0], uint32(B_EXITED_VIEW));
	EXPECT_EQ(view->points[2], BPoint(80, 3));
	EXPECT_EQ(view->buttons, int32(B_PRIMARY_MOUSE_BUTTON));
}

// Scrolled, a view shows its coordinates from the new origin: what it draws,
// the points of its mouse events and its children all move with it.
TEST_F(WindowTest, ScrollingMovesDrawingMousePointsAndChildren)
{
	view->askForPointer = false;
	auto* child = new BView(BRect(20, 20, 29, 29), "child", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
	view->AddChild(child);
	auto* square =
	    new DrawingView([](BView* v) { v->FillRect(BRect(10, 10, 19, 19)); }, BRect(0, 0, 39, 39));
	window->AddChild(square);

	// Scrolling changes the origin of the bounds but not their size. The drawn square at 10 to 19
	// therefore appears 5 further left and 8 further up, in columns 5 to 14 and rows 2 to 11.
	square->ScrollTo(5, 8);
	EXPECT_EQ(square->Bounds(), BRect(5, 8, 44, 47));
	EXPECT_TRUE(PixelsAre(Render(square), kBlackPixel,
	                      [](int x, int y) { return x >= 5 && x <= 14 && y >= 2 && y <= 11; }));
	EXPECT_EQ(square->ConvertToParent(BPoint(5, 8)), BPoint(0, 0));

	// The child's widget moves to (20 - 4, 20 - 6) = (16, 14), but its frame stays, because frames
	// are in the parent's scrolled coordinates.
	view->ScrollBy(4, 6);
	EXPECT_EQ(child->Widget()->geometry(), QRect(16, 14, 10, 10));
	EXPECT_EQ(child->Frame(), BRect(20, 20, 29, 29));
	view->events.clear();
	// The widget point (1, 2) plus the scroll offset (4, 6) gives the view point (5, 8).
	QTest::mouseClick(view->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 2));
	ProcessEvents();
	ASSERT_FALSE(view->points.empty());
	EXPECT_EQ(view->points[0], BPoint(5, 8));
}

TEST_F(WindowTest, WindowResizeAppliesResizingModes)
{
	auto* stretched =
	    new BView(BRect(0, 60, 199, 99), "bottom", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM, 0);
	window->AddChild(stretched);
	// The window grows by 100 and 50. The bottom view keeps its height and moves down from 60 to
	// 110 while its right edge goes from 199 to 299; the view following left and top stays put.
	window->ResizeTo(299, 149);
	ProcessEvents();
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 299, 149));
	EXPECT_EQ(stretched->Frame(), BRect(0, 110, 299, 149));
	EXPECT_EQ(view->Frame(), BRect(10, 20, 59, 49));
}

TEST_F(WindowTest, TitleAndCloseGoThroughTheLooper)
{
	window->SetTitle("Selected Data");
	EXPECT_EQ(window->Widget()->windowTitle().toStdString(), "Selected Data");
	// The message loop is running because SetUp has shown the window.
	EXPECT_TRUE(window->IsRunning());
}

} // namespace
