// Writes the archive of a record list item made by the version-1 data model,
// with the texts and key it must show, for the version-2 tests to rebuild:
//   gen1_item_archive OUT
#include <cstdio>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/QVDataItem.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

int main(int argc, char** argv)
{
	if (argc != 2)
		return 2;
	QVData set;
	for (const char* name : {"Run", "Speed"}) {
		QVDataType* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(name);
		set.AddField(type);
	}
	QVDataRec* record = new QVDataRec(short(2));
	record->SetRecordName("Run 7 of 20");
	record->SetFieldValue(0, 7.0f);
	record->SetFieldValue(1, 1234.5f);
	set.AddRecord(record);
	set.SetXYZFields(1, 0, -1);
	QVDataItem item(&set, 0);

	BMessage archive;
	item.Archive(&archive, true);
	BMessage holder;
	holder.AddMessage("item", &archive);
	holder.AddInt64("key", record->Key());
	holder.AddString("name", item.ItemName());
	holder.AddString("x", item.XText());
	holder.AddString("y", item.YText());

	FILE* out = fopen(argv[1], "wb");
	if (out == nullptr)
		return 1;
	BMallocIO flat;
	holder.Flatten(&flat);
	bool written = fwrite(flat.Buffer(), 1, flat.BufferLength(), out) == flat.BufferLength();
	return fclose(out) == 0 && written ? 0 : 1;
}
