// One row of a record list: a record's name, the texts of its X and Y values,
// the name of its set and its key, copied when the item is made. The same in every program, so the
// archive crosses between the data-model generations.
#pragma once

#include "datamodel/Generation.h"
#include "platform/support/BArchivable.h"

namespace QV_GENERATION {

class QVData;

class QVDataItem : public BArchivable
{
public:
	// The record at position `index` of `set`; empty texts for a role the set
	// does not select.
	QVDataItem(QVData* set, long index);
	explicit QVDataItem(BMessage* archive);
	~QVDataItem() override = default;

	static BArchivable* Instantiate(BMessage* archive);
	// "class", "qvkey", "qvname", "qvitemx", "qvitemy", then "qvset", which
	// readers that do not know it pass over.
	status_t Archive(BMessage* into, bool deep = true) const override;

	int64 ItemKey() const { return fKey; }
	const char* ItemName() const { return fName; }
	const char* XText() const { return fXText; }
	const char* YText() const { return fYText; }
	// Empty for an item from a program that did not send it.
	const char* SetName() const { return fSetName; }
	virtual float Width() const { return 170; }

private:
	void _SetText(char* field, size_t size, const char* text, int width);

	char fName[16];
	// 1234567.8901 shows as "123…8901".
	char fXText[12];
	char fYText[12];
	char fSetName[32];
	int64 fKey;
};

} // namespace QV_GENERATION
