// The axis model: defaults, validating setters, transforms and the archive.
#include "graph/KGGraphAxis.h"

#include <cmath>
#include <cstring>

#include "graph/MathHelpers.h"

namespace {

// ln of the largest float: beyond it the base raised to t would overflow.
const float kLnMaxFloat = 88.72283905206835f;
const float kMaxFloat = 3.4028234663852886e38f;
const float kMaxIntervals = 20.0f;

bool IsLogScale(EAxisScale scale)
{
	return scale == eLog2Scale || scale == eLog10Scale;
}

} // namespace

KGGraphAxis::KGGraphAxis()
{
	SetDefaults();
}

KGGraphAxis::KGGraphAxis(const KGGraphAxis& other)
    : KMFunctBase(), fMaximum(other.fMaximum), fMinimum(other.fMinimum), fInterval(other.fInterval),
      fLogBase(other.fLogBase), fDivisions(other.fDivisions), fPrecision(other.fPrecision),
      fScale(other.fScale), fNumberFormat(other.fNumberFormat)
{
}

KGGraphAxis& KGGraphAxis::operator=(const KGGraphAxis& other)
{
	fMaximum = other.fMaximum;
	fMinimum = other.fMinimum;
	fInterval = other.fInterval;
	fLogBase = other.fLogBase;
	fDivisions = other.fDivisions;
	fPrecision = other.fPrecision;
	fScale = other.fScale;
	fNumberFormat = other.fNumberFormat;
	return *this;
}

void KGGraphAxis::SetDefaults()
{
	fMaximum = 100.0f;
	fMinimum = 0.0f;
	fInterval = 10.0f;
	fLogBase = 10.0f;
	fDivisions = 2;
	fPrecision = 3;
	fScale = eLinearScale;
	fNumberFormat = eFormatSigTrimmed;
}

EAxisError KGGraphAxis::SetSpan(float a, float b)
{
	fMaximum = a > b ? a : b;
	fMinimum = a > b ? b : a;
	return TestValues();
}

EAxisError KGGraphAxis::SetInterval(float interval)
{
	fInterval = interval;
	return TestValues();
}

EAxisError KGGraphAxis::SetMinorDivisions(int16 divisions)
{
	if (divisions < 1 || divisions > 9)
		return eAxisBadInterval;
	fDivisions = divisions;
	return eAxisOK;
}

EAxisError KGGraphAxis::SetScale(EAxisScale scale)
{
	if (scale < eLinearScale || scale > eLog10Scale)
		return eAxisBadScale;
	fScale = scale;
	return TestValues();
}

EAxisError KGGraphAxis::SetLabelFormat(ERealFormat format, int16 precision)
{
	fNumberFormat = format;
	fPrecision = precision;
	return eAxisOK;
}

float KGGraphAxis::XformTo(float value)
{
	fMathErr = IsLogScale(fScale) && !(value > 0) ? -1 : 0;
	return Transformed(value);
}

float KGGraphAxis::_LogTransformed(float value) const
{
	if (value > 0)
		return LogOfBase(value, fLogBase);
	return 1.0e-10f;
}

float KGGraphAxis::XformFrom(float transformed)
{
	fMathErr = 0;
	if (!IsLogScale(fScale))
		return transformed;
	if (transformed < kLnMaxFloat)
		return Power(fLogBase, transformed);
	fMathErr = -1;
	return kMaxFloat;
}

status_t KGGraphAxis::Archive(BMessage* archive) const
{
	archive->AddString("class", "KGGraphAxis");
	archive->AddFloat("maxval", fMaximum);
	archive->AddFloat("minval", fMinimum);
	archive->AddFloat("intrval", fInterval);
	archive->AddFloat("logbase", fLogBase);
	archive->AddInt16("numdivs", fDivisions);
	archive->AddInt16("numprec", fPrecision);
	archive->AddInt16("scalety", int16(fScale));
	archive->AddInt16("numfmt", int16(fNumberFormat));
	return B_OK;
}

EAxisError KGGraphAxis::SetValues(const BMessage* archive)
{
	const char* className = nullptr;
	if (archive == nullptr || archive->FindString("class", &className) != B_OK ||
	    strcmp(className, "KGGraphAxis") != 0)
		return eAxisBadScale;

	archive->FindFloat("maxval", &fMaximum);
	archive->FindFloat("minval", &fMinimum);
	archive->FindFloat("intrval", &fInterval);
	archive->FindFloat("logbase", &fLogBase);
	archive->FindInt16("numdivs", &fDivisions);
	archive->FindInt16("numprec", &fPrecision);
	int16 value;
	if (archive->FindInt16("scalety", &value) == B_OK)
		fScale = EAxisScale(value);
	if (archive->FindInt16("numfmt", &value) == B_OK)
		fNumberFormat = ERealFormat(value);
	return TestValues();
}

// Checks in a fixed order and repairs the first fault: a log axis needs a
// positive minimum (and then stops there), the log base follows the scale, an
// empty span grows by 1, and an interval that is not positive or gives more
// than 20 ticks becomes a twentieth of the span.
EAxisError KGGraphAxis::TestValues()
{
	if (fScale != eLinearScale && fMinimum <= 0) {
		fMinimum = 1.0f;
		if (fMaximum <= 1.0f)
			fMaximum = 2.0f;
		return eAxisLogMin;
	}
	if (fScale == eLog2Scale) {
		fLogBase = 2.0f;
		fDivisions = 2;
	} else if (fScale == eLog10Scale) {
		fLogBase = 10.0f;
		fDivisions = 9;
	}
	if (fMinimum == fMaximum) {
		fMaximum = fMinimum + 1.0f;
		// Far from zero 1 is lost in the rounding; widen by a part of the value
		// instead, enough for twenty intervals that each still move a float.
		if (fMaximum == fMinimum)
			fMaximum = fMinimum + std::fabs(fMinimum) * 1.0e-5f;
		return eAxisSpanEmpty;
	}
	float span = fMaximum - fMinimum;
	if (fInterval > 0 && span / fInterval <= kMaxIntervals)
		return eAxisOK;
	fInterval = span / kMaxIntervals;
	return eAxisBadInterval;
}
