// Class registration and the alert seam of the data model.
#include "DataModel.h"

#include <mutex>

#include "BArchivable.h"
#include "QVData.h"
#include "QVDataItem.h"
#include "QVDataRec.h"
#include "QVDataType.h"

// Enters the data model's classes in the archive registry by name, and passes alerts on to one
// replaceable function. Without such a function, an alert overwrites the last record and raises
// its count. One mutex guards both the function pointer and the record.
void RegisterDataModelClasses()
{
	register_instantiation_func("QVData", QVData::Instantiate);
	register_instantiation_func("QVDataType",
	                            static_cast<instantiation_func>(QVDataType::Instantiate));
	register_instantiation_func("QVDataRec",
	                            static_cast<instantiation_func>(QVDataRec::Instantiate));
	register_instantiation_func("QVDataItem", QVDataItem::Instantiate);
}

namespace {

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
	// Called from the copy after the lock is released, so the function may itself call these alert
	// functions without deadlocking on the non-recursive mutex.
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
	// The return copy is made before the guard unlocks.
	return sLastAlert;
}

void ClearDataAlerts()
{
	std::lock_guard<std::mutex> guard(sAlertLock);
	// Sets the count back to 0; an installed function stays.
	sLastAlert = DataAlertRecord();
}
