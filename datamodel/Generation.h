// The data-model generation code is built with. The two generations declare the
// same classes, each in a namespace of its own (v1 for the plot programs, v2 with
// the fixed blocks, the stream form and the data file), so that one program may
// hold both. Code names its generation once, by the library it links
// (qv_datamodel1 or qv_datamodel2, which define QV_DATAMODEL_GENERATION), and
// then uses the plain names below; code that holds both names v1:: and v2::.
#pragma once

#if QV_DATAMODEL_GENERATION == 1
#define QV_GENERATION v1
#elif QV_DATAMODEL_GENERATION == 2
#define QV_GENERATION v2
#else
#error "the data model's headers need QV_DATAMODEL_GENERATION: link qv_datamodel1 or qv_datamodel2"
#endif

namespace v1 {
class QVData;
class QVDataItem;
class QVDataRec;
class QVDataType;
} // namespace v1

namespace v2 {
class QVData;
class QVDataFile;
class QVDataItem;
class QVDataRec;
class QVDataType;
} // namespace v2

using QV_GENERATION::QVData;
using QV_GENERATION::QVDataItem;
using QV_GENERATION::QVDataRec;
using QV_GENERATION::QVDataType;
#if QV_DATAMODEL_GENERATION == 2
using v2::QVDataFile;
#endif
