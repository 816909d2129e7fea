// QVRegrWindow: fitchart's main window. The plot fills it below the menu bar,
// the side panel of set boxes opens beside it. Besides the commands every
// plotter's window has, it swaps the sets' axes and rescales the plot to
// them.
#pragma once

#include <map>
#include <memory>

#include "fitchart/QVTableAsk.h"
#include "plotwindow/PlotWindow.h"
#include "services/broadcast/SuiteProtocol.h"

class QVRegrFrame;
class QVRegrData;
class QVRegrSets;
class QVZoziRaze;

class QVRegrWindow : public PlotWindow
{
public:
	enum : uint32
	{
		kMsgSwapAxes = 'Swap',
		// A table set's figures came (QVTableAsk): "set", the data set's
		// key, and "serial", the request's.
		kMsgTableFigures = 'Tbfg',
	};

	// The most rows of a table set drawn, unless the set says otherwise.
	static constexpr int64 kDrawnPoints = 1000000;

	// fitchart's document type, signature, preferences and print job.
	static constexpr SPlotProgram kProgram = {"application/x-zoziraze-native",
	                                          kFitchartSignature,
	                                          "zoziraze.prf",
	                                          "Regr Plot",
	                                          "fitchart plot documents (*.qvregr)",
	                                          "qvregr",
	                                          "fitchart plot documents and data files "
	                                          "(*.qvregr *.qvd2)",
	                                          "fitchart"};

	// The sets are the application's; the window reads and recalculates them.
	QVRegrWindow(BRect frame, QVRegrSets* sets);

	void MessageReceived(BMessage* message) override;

	// Each locks the window itself.
	void AddDisplay(QVRegrData* set);
	// The parts of `look` that are given replace the set's own.
	static void ApplyLook(QVRegrData* set, const SSetLook& look);
	void ReDraw();
	// The points move; the axes keep their spans and captions until Reset
	// Axes.
	void SwapAxes();
	void ClearStatus(EDataStatus status) override;
	// Every table set whose figures are stale is asked for them again; a
	// request under way for one is given up first. Locks the window itself.
	void AskTables();
	const STableSet* TableSetAt(long index) const override;
	// Its figures asked for at once.
	QVData* AddTableSet(const STableSet& table) override;
	// Whether a request of a table set's figures is under way.
	bool Asking() const { return !fAsks.empty(); }

	QVZoziRaze* Plot() const { return fPlot; }
	QVRegrFrame* DisplayFrame() const { return fDisplays; }

protected:
	long CountSets() const override;
	QVData* DataSet(long index) const override;

	bool HasStatus(EDataStatus status) const override;
	SSetLook SetLook(long index) const override;
	void RemoveSet(long index) override;
	void AddDocumentSet(QVData* data, const SSetLook& look) override;
	void DocumentOpened() override;
	BView* StatisticsView(long index) const override;
	bool IsUndoable(const BMessage* message) const override;
	void WriteChoices(BMessage* choices) const override;
	void ReadChoices(const BMessage& choices) override;
	void RestoreSetLook(long index, const SSetLook& look) override;

private:
	struct SAsk
	{
		std::unique_ptr<QVTableAsk> ask;
		int64 serial;
	};

	void _Rescale();
	void _TakeTableFigures(BMessage* message);
	void _AskTablesAgain();
	// The table sets' ranges as WriteChoices kept them.
	void _ReadTableRanges(const BMessage& kept);

	QVRegrSets* fSets;
	QVZoziRaze* fPlot;
	QVRegrFrame* fDisplays;
	// Whether X and Y are swapped from how the sets came, as an undo
	// gives it back.
	bool fSwapped = false;
	// The requests under way, by the key of their set's data set.
	std::map<int64, SAsk> fAsks;
	int64 fAskSerial = 0;
};
