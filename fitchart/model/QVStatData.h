// QVStatData: a data set as a plot program holds it, with the colour it is drawn
// in. Owns the set. The program's kind of statistics derives from it.
#pragma once

#include <memory>

#include "datamodel/Generation.h"
#include "platform/support/GraphicsDefs.h"

class QVStatData
{
public:
	// Takes the set.
	explicit QVStatData(QVData* data);
	virtual ~QVStatData();
	QVStatData(const QVStatData&) = delete;
	QVStatData& operator=(const QVStatData&) = delete;

	QVData* Data() const { return fData.get(); }
	// Gives the set back, for a caller done with these statistics that has
	// another use for the set; nothing here may be asked of it after.
	std::unique_ptr<QVData> TakeData();
	virtual rgb_color DataColor() const { return fColor; }
	void SetDataColor(rgb_color color) { fColor = color; }

	virtual void MarkData() = 0;
	virtual void Recalculate() = 0;
	virtual void UserSelections() = 0;
	virtual void MakePatternForFunct() {}

private:
	std::unique_ptr<QVData> fData;
	rgb_color fColor;
};
