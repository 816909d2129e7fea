// What tells the two plotters' file sides apart: the document type they save
// and open, the signature set as a document's preferred application, the
// preferences file and the name of the print job.
#pragma once

struct SPlotProgram
{
	const char* documentType;
	const char* signature;
	// In the settings folder's "Quorvel_Prefs".
	const char* prefsName;
	const char* jobName;
};
