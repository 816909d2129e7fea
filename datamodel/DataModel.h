// What a program does once for the data model: register its archivable classes;
// and the one place the data model's alerts go through.
#pragma once

#include <string>

// Registers QVData, QVDataType, QVDataRec and QVDataItem with the archive
// registry, so that instantiate_object rebuilds them.
void RegisterDataModelClasses();

// An information alert with the single button "OK", waited for. Until a program
// routes it elsewhere it is only recorded.
typedef void (*data_alert_func)(const char* title, const char* text);
void ShowDataAlert(const char* title, const char* text);
// nullptr restores the recorder.
void SetDataAlertFunc(data_alert_func func);

struct DataAlertRecord
{
	std::string title;
	std::string text;
	int count = 0;
};
// What the recorder saw last, and how many alerts it has seen.
DataAlertRecord LastDataAlert();
void ClearDataAlerts();
