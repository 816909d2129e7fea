// QVDistData: one data set as freqchart shows it. It owns the set, keeps the
// values of its first field sorted (each with its record's mark), their
// descriptive statistics, the histogram groups and the fitted normal curve.
// Only normal and marked records take part.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "datamodel/Generation.h"
#include "freqchart/model/DistGroup.h"
#include "freqchart/model/QVTableDist.h"
#include "stats/KSDistribution.h"
#include "stats/QVDistFit.h"
#include "stats/QVDistSample.h"
#include "stats/SortDistData.h"

class QVDistData : public QVDistSample
{
public:
	// Takes the set; nothing is calculated until CalcDistribution.
	explicit QVDistData(QVData* data);
	// A set that lives in a table: `data` holds no records, only the set's
	// name and fields, and every figure comes from the table's server.
	QVDistData(QVData* data, const STableSet& table);
	virtual ~QVDistData();
	QVDistData(const QVDistData&) = delete;
	QVDistData& operator=(const QVDistData&) = delete;

	// Rebuilds the sorted values, the statistics and the fit from the records;
	// the groups wait for CreateGroups. A set with fewer than three usable
	// records keeps no values and no fit, and its statistics are invalid.
	// After marks, when few records changed their status or colour since the
	// last time, only those are taken out, put in or recoloured: the figures
	// are those of gathering and sorting every value again.
	virtual void CalcDistribution();
	// How the last CalcDistribution came to its values.
	enum ERecalculation
	{
		kNotCalculated,
		kGathered,
		kUpdated
	};
	ERecalculation LastRecalculation() const { return fLastRecalculation; }
	// Groups of `width` laid from `start` up to the largest value, the modal
	// value, and a new fit. At most kMaxGroups groups are built: a width that
	// would need more (or one that is not a positive number) is raised to the
	// smallest that fits, and the fit's histogram curve follows the raised
	// width (GroupWidth()).
	void CreateGroups(float start, float width);
	// The count the window's automatic width rests on (see the .cpp); built
	// without groups.
	long MaxGroupSize(float width) const;
	// The groups of CreateGroups' grid that hold values, by their index from
	// 0, at most `most` of them, counted without building groups.
	std::vector<long> HeldGroups(float start, float width, size_t most) const;
	// The first `most` different values, ascending.
	std::vector<float> DistinctValues(size_t most) const;

	// The smallest and the largest value; 0 without values.
	float Min() const;
	float Max() const;
	// Percentile(), Value() and DataPoints() come from the sample; this form
	// leaves out the colour.
	using QVDistSample::Value;
	bool Value(long index, float& value, bool& marked) const;

	long NumGroups() const { return long(fGroups.size()); }
	// Groups are addressed by a long: a set may have more than 32,767.
	DistGroup* GroupInfo(long index) const;
	long MaxGroup() const { return fLargestGroup; }
	QVDistFit* FitFunct() const { return fFit.get(); }
	const KSDistribution* DistributionData() const { return &fStatistics; }
	QVData* Data() const { return fData.get(); }
	// The table the set lives in; nullptr for a set held in memory.
	QVTableDist* Table() const { return fTable.get(); }
	// A table set's percentile curve (the probit one: standard deviations)
	// over the X span xMin … xMax, a point at the end of each of `columns`
	// steps of it: the percentage of the values at or below it (or its
	// probit - 5), a point of the curve of the same values in memory. None
	// below the smallest value, nor at 100 % on the probit one. False while
	// the server's counts are awaited.
	bool TableCurve(bool probit, float xMin, float xMax, int columns,
	                std::vector<std::pair<float, float>>* points) const;
	rgb_color Color() const { return fColor; }
	void SetDataColor(rgb_color color) { fColor = color; }

	static int CompareValues(const SDistData* a, const SDistData* b);
	// The values of the records that take part, in record order, written into
	// `into` (room for an entry per record) in parallel, a piece per part of
	// the records.
	// The cursor of `data` does not move.
	static std::vector<SDistPiece> GatherValues(const QVData& data, SDistData* into);

	static constexpr long kMaxGroups = 100000;

private:
	static size_t _GatherRecords(const QVData& data, long begin, long end, SDistData* into);
	// The look of each record as this recalculation takes it, and each sorted
	// entry's record position and colour; false (and nothing kept) when the
	// set's looks do not fit the table of looks.
	bool _NoteLooks(long records);
	void _ForgetLooks();
	std::vector<SDistPiece> _GatherLooks(SDistData* into);
	void _PlaceLooks(size_t count);
	// The records whose look changed since the values were gathered, applied
	// to them; false when the values must be gathered again.
	bool _UpdateValues();
	struct SLook
	{
		int16 status;
		rgb_color color;
	};
	struct SChange
	{
		uint32 position;
		SLook look;
		// The status it had.
		int16 was;
	};
	struct SInsertion
	{
		SDistData entry;
		uint32 position;
	};
	static SLook _LookOf(const QVDataRec* record);
	static bool _SameLook(const SLook& a, const SLook& b);
	uint8 _CodeOf(const SLook& look);
	bool _ChangedRecords(std::vector<SChange>* changes);
	bool _ApplyChange(const SChange& change, std::vector<long>* removed,
	                  std::vector<SInsertion>* inserted);
	long _EntryOf(float value, uint32 position) const;
	void _RemoveEntries(const std::vector<long>& removed);
	void _InsertEntries(std::vector<SInsertion>* inserted);
	void _MakeRoom(long records);
	void _FreeValues();
	void _Refit();
	// The modal value of the fullest group, whose centre is `centre`.
	float _ModeOf(const DistGroup& group, float centre) const;
	float _FittingWidth(float start, float width) const;
	long _GroupsNeeded(float start, float width) const;
	// The first position from `from` on whose value is above `bound`; the
	// count when there is none.
	long _FirstAbove(long from, float bound) const;
	struct SGrid;
	void _FillGroups(const SGrid& grid, const std::vector<float>& ends,
	                 const std::vector<long>& stops);
	void _SetMode(const SGrid& grid);
	void _CalcTable();
	void _CreateTableGroups(float start, float width);
	long _TableGroupSize(float width) const;
	// The server's counts for the groups of CreateGroups' grid, nullptr while
	// awaited; the groups and where each ends into `ends`.
	const SCellCounts* _TableCells(const SGrid& grid, long groups, std::vector<float>* ends) const;
	std::vector<int64> _TableGroupCounts(const SCellCounts& counts,
	                                     const std::vector<float>& ends) const;

	std::vector<std::unique_ptr<DistGroup>> fGroups;
	std::unique_ptr<QVData> fData;
	std::unique_ptr<QVTableDist> fTable;
	// Room for an entry per record, kept between recalculations; not cleared
	// when made, so that the threads that first write it share the page
	// faults.
	SDistRoom fValues;
	size_t fRoom;
	// What the last gathering recalculation saw, kept for the next one after
	// marks: each sorted entry's record position, and each record's look (its
	// status and mark colour) as an index into a small table of the looks
	// met; kNoLook for a record that never takes part (no number).
	static constexpr uint8 kNoLook = 255;
	SLargeRoom<uint32> fPositions;
	SLargeRoom<uint8> fLooks;
	std::vector<SLook> fLookTable;
	std::mutex fLookMutex;
	long fLookedRecords = -1;
	// Whether a record was marked when the looks were noted.
	bool fLooksMarked = false;
	ERecalculation fLastRecalculation = kNotCalculated;
	std::unique_ptr<QVDistFit> fFit;
	KSDistribution fStatistics;
	int32 fLargestGroup;
	rgb_color fColor;
};
