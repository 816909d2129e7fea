// One field (column) of a version-2 data set: the fixed block STypeData (name,
// kind, precision, display format) and the text of the last DataString.
#pragma once

#include "datamodel/Generation.h"
#include "datamodel/gen2/DataBlocks.h"
#include "platform/support/BArchivable.h"
#include "services/Formatting.h"

class BDataIO;

namespace v2 {

class QVDataRec;

class QVDataType : public BArchivable
{
public:
	// An empty name, precision 4, eFormatGeneral.
	explicit QVDataType(uint32 kind);
	QVDataType(QVDataType& other);
	explicit QVDataType(BMessage* archive);
	// Reads a 'QVTy' chunk; any other tag is left for the next reader.
	explicit QVDataType(BDataIO* stream);
	~QVDataType() override = default;

	static BArchivable* Instantiate(BMessage* archive);
	// nullptr when the chunk read has kind 0.
	static QVDataType* Instantiate(BDataIO* stream);
	// "class" and the 44-byte block "qvtdata"; `deep` has no effect.
	status_t Archive(BMessage* into, bool deep = true) const override;
	status_t Archive(BDataIO* into, bool deep) const;

	void Initialize();

	const char* FieldName() const { return fData.name; }
	uint32 DataType() const { return fData.kind; }
	// Names of 16 bytes or more are shortened to 13 with "…" in the middle.
	void SetFieldName(const char* name);
	void SetRealFormat(ERealFormat format, short precision);
	short Precision() const { return fData.precision; }
	ERealFormat RealFormat() const { return ERealFormat(fData.realFormat); }
	// Enumerated fields carry no entries: nothing is recorded.
	void AddEnum(const char* label, long value) const;
	const STypeData* GetData() const { return &fData; }

	// The display text of the record's value in slot `field`, valid until the
	// next call: 'FLOT' and 'DBLE' (narrowed to float) through FormatReal, empty
	// for an invalid slot, "!Supported" for other kinds.
	const char* DataString(const QVDataRec* record, short field);

private:
	// Takes the stored block without its reserved words, name terminated.
	void _TakeBlock(const STypeData& stored);
	STypeData _StoredBlock() const;

	STypeData fData;
	char fText[kMaxRealText + 1];
};

} // namespace v2
