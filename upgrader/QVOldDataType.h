// QVOldDataType: a field type of an old data file, read from its version-1
// archive ("class" "QVDataType").
#pragma once

#include "platform/support/BArchivable.h"
#include "services/Formatting.h"

class QVOldDataType : public BArchivable
{
public:
	explicit QVOldDataType(BMessage* archive);

	// Checks "class" = "QVDataType".
	static QVOldDataType* Instantiate(BMessage* archive);
	// The version-1 entries: "qvdtype", "qvdtitl", "qvprec", "qvrtype".
	status_t Archive(BMessage* into, bool deep = true) const override;

	uint32 DataType() const { return fKind; }
	const char* FieldName() const { return fName; }
	void GetRealFormat(ERealFormat& format, short& precision) const;

private:
	uint32 fKind = 'FLOT';
	char fName[17] = {};
	short fPrecision = 0;
	ERealFormat fFormat = eFormatGeneral;
};
