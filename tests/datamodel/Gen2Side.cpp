// The version-2 side of the test that holds both generations in one program.
#include "tests/datamodel/Gen2Side.h"

#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "datamodel/gen2/QVDataFile.h"

std::string Gen2FieldText(float value)
{
	QVDataRec record(short(1));
	record.SetFieldValue(0, value);
	QVDataType type(B_FLOAT_TYPE);
	return type.DataString(&record, 0);
}

int64 Gen2RecordKey()
{
	return QVDataRec(short(0)).Key();
}

void Gen2AlertWrongVersion(const char* path)
{
	QVDataFile(path).ShowFileAlert(QVDataFile::kWrongVersion);
}
