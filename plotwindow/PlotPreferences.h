// PlotPreferences: what a plotter keeps between runs in its preferences file
// (Quorvel_Prefs/NAME in the settings folder): where its window stood and
// the data folder.
#pragma once

#include <string>

#include "platform/support/BPoint.h"

struct SPlotPreferences
{
	bool hasPosition = false;
	BPoint position;
	bool hasDataFolder = false;
	std::string dataFolder;
};

// What the file `prefsName` holds; nothing for a file that is missing or
// does not read.
SPlotPreferences ReadPlotPreferences(const char* prefsName);
// The position and the data folder (none for nullptr), replacing the file.
void WritePlotPreferences(const char* prefsName, BPoint position, const char* dataFolder);
