// Class registration of the data model.
#include "datamodel/DataModel.h"

#include "datamodel/QVData.h"
#include "datamodel/QVDataItem.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/support/BArchivable.h"

namespace QV_GENERATION {

// Ties four class names to their Instantiate functions, and so has to run before archives of these
// classes are rebuilt by name.
void RegisterDataModelClasses()
{
	register_instantiation_func("QVData", QVData::Instantiate);
	// The cast states the signature wanted, which settles the choice should Instantiate be
	// overloaded.
	register_instantiation_func("QVDataType",
	                            static_cast<instantiation_func>(QVDataType::Instantiate));
	register_instantiation_func("QVDataRec",
	                            static_cast<instantiation_func>(QVDataRec::Instantiate));
	register_instantiation_func("QVDataItem", QVDataItem::Instantiate);
}

} // namespace QV_GENERATION
