// QVOldData: a data set of an old data file, read from its version-1 archive
// ("class" "QVData"), with its own field types and records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/support/BArchivable.h"
#include "upgrader/QVOldDataRec.h"
#include "upgrader/QVOldDataType.h"

class QVOldData : public BArchivable
{
public:
	explicit QVOldData(BMessage* archive);
	~QVOldData() override;

	// Checks "class" = "QVData".
	static BArchivable* Instantiate(BMessage* archive);

	long NumFields() const { return long(fTypes.size()); }
	QVOldDataType* FieldType(short i) const;
	long NumRecords() const { return long(fRecords.size()); }
	QVOldDataRec* DataRecord(long i) const;
	int64 Key() const { return fKey; }
	const char* SetName() const { return fName.c_str(); }
	// The records of the archive refused because their field count disagrees
	// with their values; the set holds the others. The first refusal says
	// which record and how, as "record 3 declares …".
	long RefusedRecords() const { return fRefusedRecords; }
	const char* FirstRefusal() const { return fFirstRefusal.c_str(); }

private:
	int64 fKey;
	std::string fName = "Untitled Set";
	std::vector<std::unique_ptr<QVOldDataType>> fTypes;
	// The records lie side by side: a set of an old file has many, each small.
	std::vector<QVOldDataRec> fRecords;
	long fRefusedRecords = 0;
	std::string fFirstRefusal;
};
