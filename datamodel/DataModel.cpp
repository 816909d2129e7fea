// Class registration of the data model.
#include "DataModel.h"

#include "BArchivable.h"
#include "QVData.h"
#include "QVDataItem.h"
#include "QVDataRec.h"
#include "QVDataType.h"

namespace QV_GENERATION {

void RegisterDataModelClasses()
{
	register_instantiation_func("QVData", QVData::Instantiate);
	register_instantiation_func("QVDataType",
	                            static_cast<instantiation_func>(QVDataType::Instantiate));
	register_instantiation_func("QVDataRec",
	                            static_cast<instantiation_func>(QVDataRec::Instantiate));
	register_instantiation_func("QVDataItem", QVDataItem::Instantiate);
}

} // namespace QV_GENERATION
