// PlotApplication: what both plotters' application objects are: registered
// with their document type, taking data sets ('QVda'), marks ('Mmrk') and a
// set box's choice ('SDsp') from other programs and their own windows, and
// plot documents opened from the desktop, which count as data sent. A
// plotter's application derives from it, owns its sets and its window.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/app/BApplication.h"
#include "platform/app/BMessenger.h"
#include "platform/support/entry_ref.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotProgram.h"

class DataSetsBuild;
class PlotWindow;

class PlotApplication : public BApplication
{
public:
	// Writes nothing into the user's data folders: the document types are
	// the installed mime package's.
	explicit PlotApplication(const SPlotProgram& program);
	// A build still running is given up and waited for.
	~PlotApplication() override;

	enum : uint32
	{
		// A table of text pasted in the window: "text" (raw bytes), added as
		// the set "Pasted".
		kMsgTableText = 'PAtt',
	};

	void MessageReceived(BMessage* message) override;
	void RefsReceived(BMessage* message) override;

	// Called before the application is made, for an export from the command
	// line: the arguments name no documents to open and no types are
	// registered.
	static void StartForExport();
	PlotWindow* MainWindow() const { return fPlotWindow; }
	// For an export: what the sets received did not take (DataSetsOf), which
	// the window's program tells in an alert.
	const std::vector<std::string>& ExportDamage() const { return fExportDamage; }

	// The sets of a data file read straight from it (an export), added as
	// those of a data file received; `source` names the file.
	void AddFileSets(std::vector<std::unique_ptr<QVData>> sets, const std::string& source);

	// While the window allows marking: applies a marks message to the data
	// set of every set, notes the change, then has the sets recalculated and
	// redrawn; takes the message.
	void MarkData(BMessage* message);
	// Once marks reached every set's data set: each set computed again from
	// its records' statuses, and the window redrawn. Locks the window itself.
	virtual void RecalculateSets() = 0;

	// A table of text (TextTableSets) added as the sets a program sends are:
	// `name` names the set and the table in the alerts. A table that cannot
	// be read is told in the "OFile" alert, and what the reading guessed or
	// left out in the "TableRead" one, each with a line on stderr naming
	// `path` (the name when empty). False when nothing was added.
	bool ReceiveTableText(const char* bytes, size_t size, const std::string& name,
	                      const std::string& path = "");

protected:
	// The main window, made by the derived constructor.
	void SetPlotWindow(PlotWindow* window);

	// A data set that arrived (ownership passes), drawn as `look` says,
	// added with the window locked by the derived application.
	virtual void AddDisplaySet(QVData* data, const SSetLook& look) = 0;
	// The window title once the message's sets were added; empty keeps it.
	virtual std::string TitleFor(const std::vector<QVData*>& added) const = 0;
	virtual void SetDisplays(BMessage* message) = 0;

private:
	// A message waiting for its sets to be built, and the name of the file
	// it was read from (empty for one a program sent).
	struct SWaitingSets
	{
		std::unique_ptr<BMessage> message;
		std::string source;
		// For a data file's refs message: the descriptor that holds it.
		int held = -1;
	};

	// A large message's sets are built on another thread while the window
	// goes on answering; the messages after it wait their turn, so that the
	// sets are added in the order the messages came.
	void _ReceiveDataSets(BMessage* message);
	// A data file sent by reference is held from its arrival and read on
	// another thread, in turn with the messages.
	void _ReceiveDataFile(BMessage* refs);
	bool _IsGivenDataFile(const BMessage& refs) const;
	void _StartDataFileBuild(SWaitingSets next);
	// Files dropped on the window (B_SIMPLE_DATA): a plot document or a data
	// file opens as one from the desktop does, anything else that may be text
	// is read as a table.
	void _ReceiveDropped(const BMessage* message);
	void _ReceiveTableFile(const entry_ref& ref);
	void _StartWaitingBuilds();
	void _BuildDone();
	void _AddDataSets(std::vector<std::unique_ptr<QVData>> sets, const std::vector<SSetLook>& looks,
	                  const std::vector<std::string>& damage, const std::string& source);

	SPlotProgram fProgram;
	PlotWindow* fPlotWindow = nullptr;
	// Whether the window is still there when a build ends.
	BMessenger fWindowMessenger;
	std::deque<SWaitingSets> fWaiting;
	std::unique_ptr<DataSetsBuild> fBuild;
	std::string fBuildSource;
	std::vector<SSetLook> fBuildLooks;
	// The data file being read, when the build is one's.
	entry_ref fBuildFile;
	// The data files received, held while the program shows their sets.
	std::vector<int> fHeldFiles;
	// The file whose sets are being received, while RefsReceived hands them on.
	std::string fSource;
	std::vector<std::string> fExportDamage;
	// The window's title before the build's progress replaced it.
	std::string fTitleBeforeBuild;
	std::string fProgressTitle;
};
