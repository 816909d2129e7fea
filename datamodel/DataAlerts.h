// The one place the data model's alerts go through, whichever generation
// raises them.
#pragma once

#include <string>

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
