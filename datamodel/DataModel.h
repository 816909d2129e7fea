// What a program does once for the data model: register its archivable classes;
// and the one place the data model's alerts go through.
#pragma once

#include "datamodel/DataAlerts.h"
#include "datamodel/Generation.h"

namespace QV_GENERATION {

// Registers QVData, QVDataType, QVDataRec and QVDataItem with the archive
// registry, so that instantiate_object rebuilds them.
void RegisterDataModelClasses();

} // namespace QV_GENERATION

using QV_GENERATION::RegisterDataModelClasses;
