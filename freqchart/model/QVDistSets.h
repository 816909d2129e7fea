// QVDistSets: what freqchart shows, without the windows: the displayed sets in
// the order they arrived, and the three settings the plot and the fit read
// (plot type, group width, fit switch). The application object owns one; the
// window and the plot read it with the window locked.
#pragma once

#include <memory>
#include <vector>

#include "freqchart/model/QVDistData.h"
#include "services/broadcast/EDataStatus.h"
#include "stats/EDistType.h"

class QVDistSets : public QVGroupWidthSource
{
public:
	QVDistSets() = default;
	QVDistSets(const QVDistSets&) = delete;
	QVDistSets& operator=(const QVDistSets&) = delete;

	// Wraps the data set (taking it) in a new displayed set at the end,
	// drawn in the next colour of the palette (SetPalette).
	QVDistData* AddSet(QVData* data);
	// A set that lives in a table, added as AddSet adds one: its data set
	// holds no records, only the set's name and its X (and Y) field.
	QVDistData* AddTableSet(const STableSet& table);

	long NumSets() const { return long(fSets.size()); }
	// The set at `index` goes, with its data set; nothing out of range.
	void RemoveSet(long index);
	// nullptr out of range.
	QVDistData* DisplayData(long index) const;
	QVData* DataSet(long index) const;
	// The first set whose data set has `key`; nullptr for none.
	QVDistData* FindSet(int64 key) const;

	EDistType DistType() const { return fDistType; }
	void SetDistType(EDistType type) { fDistType = type; }
	float GroupWidth() const override { return fGroupWidth; }
	void SetGroupWidth(float width) { fGroupWidth = width; }
	bool IsFitted() const { return fFitted; }
	void SetFitFlag(bool fitted) { fFitted = fitted; }

	// Whether any set's data set has records of that status.
	bool HasStatus(EDataStatus status) const;
	// Every record of `status` becomes normal in every set's data set;
	// whether any set had such records. The window recalculates the sets.
	bool ClearStatus(EDataStatus status);
	// The ranges of a marks message (MarkedRanges) taken by every table set
	// of their table; whether any was. The window recalculates the sets.
	bool TakeMarkedRanges(const BMessage& marks);

private:
	std::vector<std::unique_ptr<QVDistData>> fSets;
	// Sets added so far, whose looks the palette has given out.
	long fAdded = 0;
	float fGroupWidth = 0;
	EDistType fDistType = eDistHistogram;
	bool fFitted = false;
};
