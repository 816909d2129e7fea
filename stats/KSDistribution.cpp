// Descriptive statistics over a sorted sample.
#include "stats/KSDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

KSDistribution::KSDistribution()
    : fValues(nullptr), fTitle{}, fCount(0), fMedianIndex(0), fMean(0), fStdDeviation(0),
      fMedian(0), fMode(0), fValid(false)
{
}

void KSDistribution::SetData(const SDistData* values, long count)
{
	fHoldsFigures = false;
	fFigures = SDistFigures();
	fValues = values;
	fCount = values != nullptr && count > 0 ? int32(count) : 0;
	CalcDistribution();
}

// The sums run in double and about a value of the sample (the one at the median
// index): a single-precision one-pass sum of squares loses every digit of the
// variance once the mean is a few thousand times the spread, and can even turn
// it negative.
void KSDistribution::CalcDistribution()
{
	fValid = false;
	if (fCount <= 1)
		return;
	fValid = true;

	fMedianIndex = fCount / 2;
	double shift = fValues[fMedianIndex].value;
	double sum = 0;
	double sumOfSquares = 0;
	for (int32 i = 0; i < fCount; i++) {
		double d = fValues[i].value - shift;
		sum += d;
		sumOfSquares += d * d;
	}
	double n = fCount;
	fMean = float(shift + sum / n);
	double variance = (sumOfSquares - sum * sum / n) / (n - 1);
	fStdDeviation = float(std::sqrt(variance > 0 ? variance : 0));

	if (fCount % 2 != 0)
		fMedian = fValues[fMedianIndex].value;
	else
		fMedian =
		    float((double(fValues[fMedianIndex - 1].value) + fValues[fMedianIndex].value) / 2);
}

void KSDistribution::SetFigures(const SDistFigures& figures)
{
	fValues = nullptr;
	fCount = 0;
	fHoldsFigures = true;
	fFigures = figures;
	fValid = figures.count > 1;
	if (!fValid)
		return;
	fMean = figures.mean;
	fStdDeviation = figures.deviation;
	fMedian = figures.median;
	fMedianIndex = int32(std::min<int64>(figures.count / 2, INT32_MAX));
}

void KSDistribution::SetTitle(const char* title)
{
	size_t length = title != nullptr ? strnlen(title, sizeof(fTitle)) : 0;
	if (length >= sizeof(fTitle)) {
		length = sizeof(fTitle) - 1;
		// Back off to the start of a UTF-8 character.
		while (length > 0 && (uint8(title[length]) & 0xC0) == 0x80)
			length--;
	}
	memcpy(fTitle, title, length);
	fTitle[length] = '\0';
}

float KSDistribution::ValueAtPercentile(float percent) const
{
	if (fHoldsFigures) {
		if (!(percent > 0))
			return fFigures.minimum;
		if (percent >= 100)
			return fFigures.maximum;
		for (const auto& [at, value] : fFigures.percentiles) {
			if (at == percent)
				return value;
		}
		return std::nanf("");
	}
	if (fCount <= 0)
		return 0.0f;
	if (!(percent > 0))
		return fValues[0].value;
	if (percent >= 100)
		return fValues[fCount - 1].value;
	long index = long(fCount * percent / 100);
	if (index >= fCount)
		index = fCount - 1;
	return fValues[index].value;
}

float KSDistribution::PercentileFromValue(float value) const
{
	if (fCount <= 0)
		return 0.0f;
	return float(FindIndex(value, true)) * 100.0f / float(fCount);
}

long KSDistribution::PointsBetween(float low, float high) const
{
	if (fCount <= 0)
		return 0;
	return FindIndex(high, false) - FindIndex(low, true);
}

// Bisection narrows to the neighbours below and above the value; it stops at
// the one below for the upper answer and at the one above for the lower one.
long KSDistribution::FindIndex(float value, bool upper) const
{
	long low = 0;
	long high = long(fCount) - 1;
	while (low <= high) {
		long middle = low + (high - low) / 2;
		float v = fValues[middle].value;
		if (v == value)
			return middle;
		if (v < value)
			low = middle + 1;
		else
			high = middle - 1;
	}
	// Now entries below `low` are smaller than value and those from `low` on
	// are larger: high = low - 1 is the neighbour below, low the one above.
	return upper ? high + 1 : (low - 1 < 0 ? 0 : low - 1);
}
