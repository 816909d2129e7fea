// What tells the two plotters' file sides apart: the document type they save
// and open, the signature set as a document's preferred application, the
// preferences file, the name of the print job and the documents' file names.
#pragma once

struct SPlotProgram
{
	const char* documentType;
	const char* signature;
	// In the settings folder's "Quorvel_Prefs".
	const char* prefsName;
	const char* jobName;
	// What the file panels offer ("freqchart plot documents (*.qvdist)"), and
	// the extension a name saved without one is given.
	const char* nameFilter = nullptr;
	const char* extension = nullptr;
	// What the open panel offers, the documents with the version-2 data files;
	// nullptr offers what the save panel does.
	const char* openFilter = nullptr;
	// The program's command, as the recently-used list names it.
	const char* command = nullptr;
};
