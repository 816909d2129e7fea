// One field (column) of a version-1 data set: its name, kind and display
// format. Only 'FLOT' fields are formatted.
#pragma once

#include "datamodel/Generation.h"
#include "platform/support/BArchivable.h"
#include "services/Formatting.h"

namespace v1 {

class QVDataRec;

class QVDataType : public BArchivable
{
public:
	// An empty name, precision 3, eFormatSigTrimmed.
	explicit QVDataType(uint32 kind);
	QVDataType(QVDataType& other);
	explicit QVDataType(BMessage* archive);
	~QVDataType() override = default;

	static BArchivable* Instantiate(BMessage* archive);
	// "class", "qvdtype", "qvdtitl", "qvprec", "qvrtype"; `deep` has no effect.
	status_t Archive(BMessage* into, bool deep = true) const override;

	const char* FieldName() const { return fName; }
	uint32 DataType() const { return fKind; }
	// Names of 17 bytes or more are shortened to 14 with "…" in the middle.
	void SetFieldName(const char* name);
	// No range check: FormatReal takes precisions above 9 as 9.
	void SetRealFormat(ERealFormat format, short precision);
	short Precision() const { return fPrecision; }
	ERealFormat RealFormat() const { return fFormat; }
	// Enumerated fields carry no entries: nothing is recorded.
	void AddEnum(const char* label, long value) const;

	// The display text of the record's value in slot `field`, valid until the
	// next call: "Not Supported" for kinds other than 'FLOT', "InvalFld" for a
	// slot that may not be used.
	const char* DataString(const QVDataRec* record, short field);

private:
	char fName[17];
	uint32 fKind;
	short fPrecision;
	ERealFormat fFormat;
	// Holds FormatReal's longest text.
	char fText[kMaxRealText + 1];
};

} // namespace v1
