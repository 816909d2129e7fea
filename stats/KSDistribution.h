// KSDistribution: the descriptive statistics of one sorted sample. It borrows
// the owner's array of entries (sorted ascending by value) and neither copies,
// sorts nor frees it. The modal value comes from the owner's histogram.
#pragma once

#include <utility>
#include <vector>

#include "platform/support/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

// One sample entry. The colour is the owner's: alpha 1 marks the record and
// red/green/blue are its mark colour; alpha 0 is an unmarked record.
struct SDistData
{
	float value;
	rgb_color color;
};

// Figures computed elsewhere over values no one holds here (a table's, by its
// server), by the definitions this object uses: the sample standard
// deviation, the median, and each percentile the value at the position
// count × percent / 100.
struct SDistFigures
{
	int64 count = 0;
	float mean = 0;
	float deviation = 0;
	float minimum = 0;
	float maximum = 0;
	float median = 0;
	// (percent, value) pairs.
	std::vector<std::pair<float, float>> percentiles;
	// When they were computed, in seconds since 1970.
	int64 computedAt = 0;
};

class KSDistribution
{
public:
	KSDistribution();
	virtual ~KSDistribution() = default;

	// Borrows the array (which must stay alive until the next SetData) and
	// recalculates.
	void SetData(const SDistData* values, long count);
	// Takes the figures in place of values (SetData ends that): valid with
	// more than one value. A percentile they do not give is NaN.
	void SetFigures(const SDistFigures& figures);
	bool HoldsFigures() const { return fHoldsFigures; }
	const SDistFigures& Figures() const { return fFigures; }
	// Mean, standard deviation and median; with one value or none the object
	// turns invalid and keeps the figures of the previous calculation.
	void CalcDistribution();

	void SetMode(float mode) { fMode = mode; }
	// At most 63 bytes are kept, never half a UTF-8 character.
	void SetTitle(const char* title);
	const char* Title() const { return fTitle; }

	long Points() const { return fHoldsFigures ? long(fFigures.count) : fCount; }
	bool ValidDistribution() const { return fValid; }
	// The first and the last value; 0 without values.
	float Min() const
	{
		return fHoldsFigures ? fFigures.minimum : fCount > 0 ? fValues[0].value : 0.0f;
	}
	float Max() const
	{
		return fHoldsFigures ? fFigures.maximum : fCount > 0 ? fValues[fCount - 1].value : 0.0f;
	}
	float MeanValue() const { return fMean; }
	float StdDeviation() const { return fStdDeviation; }
	float MedianValue() const { return fMedian; }
	float ModalValue() const { return fMode; }
	long MedianIndex() const { return fMedianIndex; }

	// The value at position count * percent / 100, without interpolation.
	float ValueAtPercentile(float percent) const;
	float PercentileFromValue(float value) const;
	long PointsBetween(float low, float high) const;
	// A position 0..count: an entry equal to value if the search meets one,
	// else just above (upper) or just below (lower, never under 0) it.
	long FindIndex(float value, bool upper) const;

private:
	const SDistData* fValues;
	char fTitle[64];
	int32 fCount;
	int32 fMedianIndex;
	float fMean;
	float fStdDeviation;
	float fMedian;
	float fMode;
	bool fValid;
	bool fHoldsFigures = false;
	SDistFigures fFigures;
};
