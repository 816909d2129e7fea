// The QVDataType of the generation the code is built with (datamodel/Generation.h);
// code that holds both generations includes datamodel/gen1/ and datamodel/gen2/.
#pragma once

#if QV_DATAMODEL_GENERATION == 1
#include "datamodel/gen1/QVDataType.h"
#elif QV_DATAMODEL_GENERATION == 2
#include "datamodel/gen2/QVDataType.h"
#else
#error "the data model's headers need QV_DATAMODEL_GENERATION: link qv_datamodel1 or qv_datamodel2"
#endif
