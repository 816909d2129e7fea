// The alert seam of the data model: one for both generations.
#include "datamodel/DataAlerts.h"

#include <mutex>

namespace {

// Passes an alert to the installed function or, without one, records it; a single mutex guards
// both the pointer and the record.
std::mutex sAlertLock;
DataAlertRecord sLastAlert;
data_alert_func sAlertFunc = nullptr;

} // namespace

void ShowDataAlert(const char* title, const char* text)
{
	data_alert_func func;
	{
		std::lock_guard<std::mutex> guard(sAlertLock);
		func = sAlertFunc;
		if (func == nullptr) {
			sLastAlert.title = title;
			sLastAlert.text = text;
			sLastAlert.count++;
		}
	}
	// Called after the lock is released, so the function may use this file's other calls without
	// deadlock.
	if (func != nullptr)
		func(title, text);
}

void SetDataAlertFunc(data_alert_func func)
{
	std::lock_guard<std::mutex> guard(sAlertLock);
	sAlertFunc = func;
}

DataAlertRecord LastDataAlert()
{
	std::lock_guard<std::mutex> guard(sAlertLock);
	return sLastAlert;
}

void ClearDataAlerts()
{
	std::lock_guard<std::mutex> guard(sAlertLock);
	sLastAlert = DataAlertRecord();
}
