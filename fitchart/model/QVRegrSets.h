// QVRegrSets: what fitchart shows, without the windows: the displayed sets in
// the order they arrived. The application object owns one; the window and the
// plot read it with the window locked. Sets are added as they arrive, and
// removed only when the user asks (Data ▸ Remove Set).
#pragma once

#include <memory>
#include <vector>

#include "fitchart/model/QVRegrData.h"
#include "services/broadcast/EDataStatus.h"

class QVRegrSets
{
public:
	QVRegrSets() = default;
	QVRegrSets(const QVRegrSets&) = delete;
	QVRegrSets& operator=(const QVRegrSets&) = delete;

	// Wraps the data set (taking it) in a new displayed set at the end,
	// drawn in the next colour and mark of the palette (SetPalette).
	QVRegrData* AddSet(QVData* data);
	// A set that lives in a table, with no row drawn until its sample comes.
	QVRegrData* AddTableSet(const STableSet& table);

	long NumSets() const { return long(fSets.size()); }
	// The set at `index` goes, with its data set; nothing out of range.
	void RemoveSet(long index);
	// nullptr out of range.
	QVRegrData* DisplayData(long index) const;
	QVData* DataSet(long index) const;
	// The first set whose data set has `key`; nullptr for none.
	QVRegrData* FindSet(int64 key) const;

	// Whether any set's data set has records of that status.
	bool HasStatus(EDataStatus status) const;
	// Every set's regression computed again from its data set's records; a
	// table set's only with its ranges (TakeMarkedRanges, ClearStatus).
	void Recalculate();
	// The ranges of a marks message (MarkedRanges) taken by every table set
	// of their table, its sample's records marked by them; whether any was.
	bool TakeMarkedRanges(const BMessage& marks);
	// Every record of `status` becomes normal in every set, which is
	// recalculated; whether any set had such records.
	bool ClearStatus(EDataStatus status);
	void SwapAxes();

private:
	QVRegrData* _Add(std::unique_ptr<QVRegrData> set);

	std::vector<std::unique_ptr<QVRegrData>> fSets;
	// Sets added so far, whose looks the palette has given out.
	long fAdded = 0;
};
