// upgrader: converts old data files into version-2 data files, in place.
#include "BAlert.h"
#include "DataModel.h"
#include "QVDataConversion.h"

int main()
{
	RegisterDataModelClasses();
	SetDataAlertFunc(&show_info_alert);
	QVDataConversion conversion;
	conversion.Run();
	return 0;
}
