// The preferences a plotter keeps between runs.
#include "plotwindow/PlotPreferences.h"

#include <memory>

#include "platform/support/BMessage.h"
#include "services/KUPrefFile.h"

namespace {

constexpr char kPrefsFolder[] = "Quorvel_Prefs";
constexpr char kPositionField[] = "windposn";
constexpr char kDataDirField[] = "datadir";

} // namespace

// Each field is looked up on its own, so a file may give a position without a folder; a field not
// found leaves its flag false, and callers test the flag before using the value.
SPlotPreferences ReadPlotPreferences(const char* prefsName)
{
	SPlotPreferences read;
	KUPrefFile prefs(kPrefsFolder, prefsName);
	std::unique_ptr<BMessage> message(prefs.GetPrefData());
	if (message == nullptr)
		return read;
	BPoint where;
	if (message->FindPoint(kPositionField, &where) == B_OK) {
		read.hasPosition = true;
		read.position = where;
	}
	// The text found belongs to the message, so it is copied into the string before the message is
	// deleted on return.
	const char* folder = nullptr;
	if (message->FindString(kDataDirField, &folder) == B_OK && folder != nullptr) {
		read.hasDataFolder = true;
		read.dataFolder = folder;
	}
	return read;
}

void WritePlotPreferences(const char* prefsName, BPoint position, const char* dataFolder)
{
	KUPrefFile prefs(kPrefsFolder, prefsName);
	// Built afresh, so a null folder leaves no "datadir" behind.
	BMessage message;
	message.AddPoint(kPositionField, position);
	if (dataFolder != nullptr)
		message.AddString(kDataDirField, dataFolder);
	prefs.SetPrefData(&message);
}
