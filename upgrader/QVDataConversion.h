// QVDataConversion: upgrader's application. Each old data file it receives is
// converted in place: the old file is kept under its name followed by ".old",
// and a version-2 data file takes its former name. Then it quits.
#pragma once

#include <memory>
#include <vector>

#include "BApplication.h"

class QVData;
class QVDataRec;
class QVDataType;
class QVOldData;
class QVOldDataRec;
class QVOldDataType;
struct entry_ref;

class QVDataConversion : public BApplication
{
public:
	QVDataConversion();
	~QVDataConversion() override;

	void RefsReceived(BMessage* refs) override;

	void ConvertFile(const entry_ref* ref);
	void ConvertData(const entry_ref* ref);

	// The caller owns the results.
	static QVData* ConvertSet(QVOldData* old);
	static QVDataType* ConvertType(QVOldDataType* old);
	static QVDataRec* ConvertRec(QVOldDataRec* old);

private:
	// The sets of the file being converted; empty between files.
	std::vector<std::unique_ptr<QVOldData>> fSets;
};
