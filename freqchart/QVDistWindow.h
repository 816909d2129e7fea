// QVDistWindow: freqchart's main window. The plot fills it below the menu
// bar, the side panel of set boxes opens beside it; the window turns the
// menus' commands into plot types, regroupings, the fit and marking switches
// and status clearing, recalculates the sets and scales the axes.
#pragma once

#include <iterator>
#include <memory>
#include <string>

#include "freqchart/model/DistGrouping.h"
#include "plotwindow/PlotWindow.h"
#include "services/broadcast/SuiteProtocol.h"
#include "stats/EDistType.h"

class BMenuItem;
class QVDistData;
class QVDistFrame;
class QVDistSets;
class QVRuvaZoze;
class QVTableQuestions;

// The Plot Type items' commands, kMsg<name> for each type of DistTypes.def.
enum EDistCommand : uint32
{
#define QV_DIST_TYPE(name, number, command, item, plotName) kMsg##name = command,
#include "stats/DistTypes.def"
#undef QV_DIST_TYPE
};

class QVDistWindow : public PlotWindow
{
public:
	// kMsgHistogram, kMsgPercentile and kMsgProbit.
	using enum EDistCommand;
	enum : uint32
	{
		kMsgGroupDialog = 'Sgrp',
		kMsgFit = 'Fdis',
		kMsgFormat = 'Mfmt',
		// A table set waits on its server: the questions are asked unless
		// some are under way.
		kMsgTableAsks = 'Task',
		// The questions under way were answered, or one failed.
		kMsgTableAnswers = 'Tans',
	};

	// freqchart's document type, signature, preferences and print job.
	static constexpr SPlotProgram kProgram = {"application/x-ruvazoze-native",
	                                          kFreqchartSignature,
	                                          "ruvazoze.prf",
	                                          "Dist Plot",
	                                          "freqchart plot documents (*.qvdist)",
	                                          "qvdist",
	                                          "freqchart plot documents and data files "
	                                          "(*.qvdist *.qvd2)",
	                                          "freqchart"};

	// The sets are the application's; the window reads and regroups them.
	QVDistWindow(BRect frame, QVDistSets* sets);
	// The questions under way are given up.
	~QVDistWindow() override;

	void MessageReceived(BMessage* message) override;
	void MenusBeginning() override;

	// Each locks the window itself.
	void AddDisplay(QVDistData* set);
	// The parts of `look` that are given replace the set's own.
	static void ApplyLook(QVDistData* set, const SSetLook& look);
	void ReDraw();
	void Recalculate();
	void RecalcGroups();
	void SetPlotType();
	void ClearStatus(EDataStatus status) override;

	QVRuvaZoze* Plot() const { return fPlot; }
	QVDistFrame* DisplayFrame() const { return fDisplays; }
	float GroupWidth() const { return fGroupWidth; }
	// The width the user chose in the group-size dialog; 0 for the automatic
	// one.
	float ChosenGroupWidth() const { return fChosenWidth; }
	int32 LargestGroupCount() const { return fLargestGroup; }
	// Whether a table set's server is being asked.
	bool Asking() const { return fQuestions != nullptr; }
	// The questions the table sets wait on are asked of their servers,
	// unless some are under way (their answers then ask the rest).
	void AskTables();
	const STableSet* TableSetAt(long index) const override;
	QVData* AddTableSet(const STableSet& table) override;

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
	void _SetDistType(uint32 command);
	void _SetGroupWidth(BMessage* message);
	// The answers given to their sets, which are grouped and drawn again;
	// a failure is told once, naming the server and the table.
	void _TakeTableAnswers();
	enum ESaid
	{
		kAlertToo,
		kStderrOnly,
	};
	// A line on stderr for each line of `whyNot`, and an alert each.
	void _SayFailures(const std::string& whyNot, ESaid said);

	QVDistSets* fSets;
	QVRuvaZoze* fPlot;
	QVDistFrame* fDisplays;
	// The Plot Type items, in the order of kDistTypes.
	BMenuItem* fTypeItems[std::size(kDistTypes)] = {};
	BMenuItem* fFitItem = nullptr;
	SDataRange fData{0, 100};
	float fGroupWidth = 0;
	float fChosenWidth = 0;
	int32 fLargestGroup = 20;
	std::unique_ptr<QVTableQuestions> fQuestions;
};
