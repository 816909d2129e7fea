// BTabView: a row of tabs over a container view that shows the view of the
// selected tab. The tabs are a QTabBar of the toolkit's own height; the tab
// views are children of the container, all but the selected one hidden.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/BView.h"

class QTabBar;

class BTab
{
public:
	// The tab shows `contents`, which becomes the tab view's when the tab is added.
	explicit BTab(BView* contents = nullptr);
	virtual ~BTab();

	const char* Label() const { return fLabel.c_str(); }
	void SetLabel(const char* label);
	BView* View() const { return fView; }
	bool IsSelected() const;
	void Select();

private:
	friend class BTabView;

	std::string fLabel;
	BView* fView;
	class BTabView* fTabView = nullptr;
};

class BTabView : public BView
{
public:
	BTabView(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_ALL,
	         uint32 flags = B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE_JUMP |
	                        B_FRAME_EVENTS | B_NAVIGABLE);
	~BTabView() override;

	// Adds a tab showing `target`, labelled with the view's name unless the
	// tab has a label; the tab view owns both. The first tab is selected.
	virtual void AddTab(BView* target, BTab* tab = nullptr);
	int32 CountTabs() const { return int32(fTabs.size()); }
	BTab* TabAt(int32 index) const;
	virtual void Select(int32 index);
	int32 Selection() const { return fSelection; }

	// The height of the row of tabs; the container starts below it.
	float TabHeight() const;
	BView* ContainerView() const { return fContainer; }

	void FrameResized(float width, float height) override;

private:
	friend class BTab;

	void _LayoutTabBar();

	std::vector<BTab*> fTabs;
	int32 fSelection = -1;
	QTabBar* fTabBar;
	BView* fContainer;
};
