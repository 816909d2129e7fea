// Tab views on a QTabBar and a container view.
#include "platform/interface/BTabView.h"

#include <algorithm>
#include <cmath>

#include <QSignalBlocker>
#include <QTabBar>
#include <QWidget>

namespace {

// The container of the tab views, outlined like a tab page.
class TabContainer : public BView
{
public:
	explicit TabContainer(BRect frame)
	    : BView(frame, "view container", B_FOLLOW_ALL, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE)
	{
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}
	void Draw(BRect) override
	{
		SetHighColor(152, 152, 152);
		StrokeRect(Bounds());
	}
};

} // namespace

BTab::BTab(BView* contents) : fView(contents)
{
}

BTab::~BTab() = default;

void BTab::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
	if (fTabView != nullptr) {
		// AddTab appends to fTabs and to the tab bar together, so a place in one is the index in
		// the other; Select relies on this too.
		auto at = std::find(fTabView->fTabs.begin(), fTabView->fTabs.end(), this);
		fTabView->fTabBar->setTabText(int(at - fTabView->fTabs.begin()),
		                              QString::fromUtf8(fLabel.c_str()));
	}
}

bool BTab::IsSelected() const
{
	return fTabView != nullptr && fTabView->TabAt(fTabView->Selection()) == this;
}

void BTab::Select()
{
	if (fTabView == nullptr)
		return;
	auto at = std::find(fTabView->fTabs.begin(), fTabView->fTabs.end(), this);
	fTabView->Select(int32(at - fTabView->fTabs.begin()));
}

BTabView::BTabView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fTabBar(new QTabBar(Widget()))
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	fTabBar->setFont(be_plain_font->ToQFont());
	fTabBar->setDrawBase(false);
	fTabBar->setExpanding(false);
	fTabBar->setFocusPolicy((flags & B_NAVIGABLE) ? Qt::TabFocus : Qt::NoFocus);
	// The tab bar takes the focus in the view's place.
	Widget()->setFocusPolicy(Qt::NoFocus);
	// A tab chosen by the user arrives here. Select is virtual, so an override sees user choices
	// as well as calls from the program.
	QObject::connect(fTabBar, &QTabBar::currentChanged, [this](int index) { Select(index); });
	fContainer = new TabContainer(BRect(0, 0, 0, 0));
	AddChild(fContainer);
	_LayoutTabBar();
}

BTabView::~BTabView()
{
	// Only the BTab objects are deleted here; their views are children of the container.
	for (BTab* tab : fTabs)
		delete tab;
}

void BTabView::AddTab(BView* target, BTab* tab)
{
	if (target == nullptr)
		return;
	if (tab == nullptr)
		tab = new BTab(target);
	// The target replaces any view the tab was constructed with.
	tab->fView = target;
	tab->fTabView = this;
	if (tab->fLabel.empty())
		tab->fLabel = target->Name();
	fTabs.push_back(tab);
	fContainer->AddChild(target);
	{
		// The tab bar makes its first tab current and signals it. Unblocked, that would run Select
		// at once and set fSelection to 0, and the test below would then hide the view just
		// selected.
		QSignalBlocker blocker(fTabBar);
		fTabBar->addTab(QString::fromUtf8(tab->fLabel.c_str()));
	}
	if (fSelection < 0)
		Select(0);
	else
		target->Hide();
	_LayoutTabBar();
}

BTab* BTabView::TabAt(int32 index) const
{
	if (index < 0 || index >= CountTabs())
		return nullptr;
	return fTabs[index];
}

void BTabView::Select(int32 index)
{
	// This also drops the -1 that a tab bar reports when it has no current tab.
	if (index < 0 || index >= CountTabs())
		return;
	fSelection = index;
	for (int32 i = 0; i < CountTabs(); i++) {
		if (i == index)
			fTabs[i]->fView->Show();
		else
			fTabs[i]->fView->Hide();
	}
	// Without the blocker a call from the program would come back through currentChanged and run
	// Select a second time.
	QSignalBlocker blocker(fTabBar);
	fTabBar->setCurrentIndex(index);
}

// A bar without tabs has no height yet; it is measured with one tab then.
float BTabView::TabHeight() const
{
	if (fTabBar->count() > 0)
		return float(fTabBar->sizeHint().height());
	QTabBar probe;
	probe.setFont(fTabBar->font());
	probe.addTab(QStringLiteral("Tab"));
	return float(probe.sizeHint().height());
}

void BTabView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	_LayoutTabBar();
}

void BTabView::_LayoutTabBar()
{
	// Bounds are inclusive: a width of 299 covers 300 pixels.
	int width = int(std::lround(Bounds().Width())) + 1;
	float tabHeight = TabHeight();
	// The bar is as wide as its tabs need, but not wider than the view.
	fTabBar->setGeometry(0, 0, std::min(width, fTabBar->sizeHint().width()), int(tabHeight));
	fTabBar->raise();
	fContainer->MoveTo(0, tabHeight);
	// With a height of 199 and tabs 30 high, the container starts at 30 and gets height 169,
	// ending at the view's bottom. A view shorter than the tabs gives it height 0, not a negative
	// one.
	fContainer->ResizeTo(Bounds().Width(), std::max(0.0f, Bounds().Height() - tabHeight));
}
