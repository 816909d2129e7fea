// A plotter of the least kind, built on the shared window as freqchart and
// fitchart are, so that the shared window's own behaviour is tested once:
// its sets are the data sets themselves, drawn as nothing but the axes, each
// with an empty box in the panel. The application writes down, for every
// recalculation, how many records of each set were marked by then.
#pragma once

#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "tests/common/SetBuilder.h"

#include "platform/app/LooperLock.h"
#include "plotwindow/PlotApplication.h"
#include "plotwindow/PlotGraph.h"
#include "plotwindow/PlotPanel.h"
#include "plotwindow/PlotWindow.h"
#include "services/broadcast/SuiteProtocol.h"

// The program's sets: each data set, owned, in the order added.
class FakeSets
{
public:
	long NumSets() const { return long(fSets.size()); }
	QVData* DataSet(long index) const
	{
		return index >= 0 && index < NumSets() ? fSets[size_t(index)].get() : nullptr;
	}
	void Add(QVData* data) { fSets.emplace_back(data); }

private:
	std::vector<std::unique_ptr<QVData>> fSets;
};

// The axes only; a set's record is under a selection when its first value is.
class FakeGraph : public PlotGraph
{
public:
	FakeGraph(const FakeSets* sets)
	    : PlotGraph(BRect(0, 0, 10, 10), "FakeGraph", B_FOLLOW_ALL,
	                B_WILL_DRAW | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE),
	      fSets(sets)
	{
	}

protected:
	QVData* MarkingSet(long index) const override { return fSets->DataSet(index); }
	bool Selects(const QVData* data, const SValueRange& range) const override
	{
		float x = 0;
		return data->XValue(x) && x >= range.xMin && x <= range.xMax;
	}

private:
	const FakeSets* fSets;
};

// A box of no content per set.
class FakePanel : public PlotPanel
{
public:
	FakePanel()
	    : PlotPanel(BRect(0, 0, 200, 100), "FakePanel", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
	}
	void AddSetBox()
	{
		AddBox(
		    new BView(BRect(0, 0, 150, 40), "FakeBox", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));
	}
	BView* SetBox(long index) const { return Box(index); }
};

class FakeWindow : public PlotWindow
{
public:
	static constexpr SPlotProgram kProgram = {"application/x-ruvazoze-native",
	                                          "application/x-QV.Test.FakePlotter",
	                                          "fakeplotter.prf",
	                                          "Fake Plot",
	                                          "fake plot documents (*.qvdist)",
	                                          "qvdist"};

	explicit FakeWindow(FakeSets* sets)
	    : PlotWindow(BRect(100, 100, 500, 400), "Fake", kProgram, kDataMenu, std::size(kDataMenu)),
	      fSets(sets), fPlot(new FakeGraph(sets)), fPanel(new FakePanel)
	{
		AttachPlot(fPlot, fPanel);
	}

	// What a plotter's window does for each set it is given.
	void AddDisplay()
	{
		LooperLock lock(this);
		fPanel->AddSetBox();
		PanelInUse();
	}
	FakePanel* Panel() const { return fPanel; }
	FakeGraph* Plot() const { return fPlot; }
	long CountSets() const override { return fSets->NumSets(); }
	QVData* DataSet(long index) const override { return fSets->DataSet(index); }

	// How many kMsgResetAxes came, which the application posts after sets.
	int resets = 0;

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgResetAxes) {
			++resets;
			return;
		}
		PlotWindow::MessageReceived(message);
	}

protected:
	bool HasStatus(EDataStatus status) const override
	{
		for (long i = 0; i < CountSets(); i++) {
			for (long r = 0; r < DataSet(i)->NumRecords(); r++) {
				if (DataSet(i)->DataRecord(r)->DataStatus() == status)
					return true;
			}
		}
		return false;
	}
	void ClearStatus(EDataStatus status) override
	{
		bool changed = false;
		for (long i = 0; i < CountSets(); i++) {
			for (long r = 0; r < DataSet(i)->NumRecords(); r++) {
				QVDataRec* record = DataSet(i)->DataRecord(r);
				if (record->DataStatus() == status) {
					record->SetDataStatus(eDataNormal);
					changed = true;
				}
			}
		}
		if (changed)
			NoteChange();
	}
	SSetLook SetLook(long) const override { return SSetLook(); }
	void AddDocumentSet(QVData* data, const SSetLook&) override
	{
		fSets->Add(data);
		AddDisplay();
	}
	void DocumentOpened() override { ++opened; }
	BView* StatisticsView(long index) const override { return fPanel->SetBox(index); }
	// The tests of the shared window do not remove sets.
	void RemoveSet(long) override {}

public:
	// A document of the sets is refused as a plotter's is once its message
	// would pass what a message holds, whatever the sets' own size.
	status_t ArchiveDocument(BMessage* document, std::string* whyNot) const override
	{
		if (!documentTooBig)
			return PlotWindow::ArchiveDocument(document, whyNot);
		*whyNot = MessageTooBig(uint64(20e9));
		return B_MESSAGE_TOO_BIG;
	}

	int opened = 0;
	bool documentTooBig = false;

private:
	static constexpr SMenuEntry kDataMenu[] = {{kMenuItem, "Reset Axes", kMsgResetAxes}};

	FakeSets* fSets;
	FakeGraph* fPlot;
	FakePanel* fPanel;
};

class FakeApplication : public PlotApplication
{
public:
	FakeApplication() : PlotApplication(FakeWindow::kProgram)
	{
		fWindow = new FakeWindow(&fSets);
		SetPlotWindow(fWindow);
		fWindow->Show();
	}

	FakeSets& Sets() { return fSets; }
	FakeWindow* Window() const { return fWindow; }

	// For each RecalculateSets, the marked records of each set at that time.
	std::vector<std::vector<long>> recalculations;

protected:
	void AddDisplaySet(QVData* data, const SSetLook&) override
	{
		{
			LooperLock lock(fWindow);
			fSets.Add(data);
		}
		fWindow->AddDisplay();
	}
	// The first set's name, as both plotters title their window.
	std::string TitleFor(const std::vector<QVData*>& added) const override
	{
		return added.empty() ? std::string() : std::string(added[0]->SetName());
	}
	void RecalculateSets() override
	{
		std::vector<long> marked;
		for (long i = 0; i < fSets.NumSets(); i++) {
			long count = 0;
			for (long r = 0; r < fSets.DataSet(i)->NumRecords(); r++)
				count += fSets.DataSet(i)->DataRecord(r)->DataStatus() == eDataMarked;
			marked.push_back(count);
		}
		recalculations.push_back(marked);
	}
	void SetDisplays(BMessage*) override {}

private:
	FakeSets fSets;
	FakeWindow* fWindow;
};
