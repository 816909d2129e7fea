// KGGraphAxis: the model of one plot axis — span, tick interval, minor divisions,
// linear or logarithmic scale and the number format of its labels. Every setter
// validates and repairs, so an axis is always drawable; Archive and SetValues
// carry an axis through a message (the axis editor returns axes that way).
#pragma once

#include "graph/KMFunctBase.h"
#include "platform/support/BMessage.h"
#include "services/Formatting.h"

enum EAxisScale : int32
{
	eLinearScale = 0,
	eLog2Scale = 1,
	eLog10Scale = 2,
};

enum EAxisError : int32
{
	eAxisOK = 0,
	eAxisSpanEmpty = 1,
	eAxisLogMin = 2,
	// A scale outside 0..2, or a message that is not an axis archive.
	eAxisBadScale = 3,
	// Interval <= 0 or more than 20 intervals in the span; divisions outside 1..9.
	eAxisBadInterval = 4,
};

class KGGraphAxis : public KMFunctBase
{
public:
	// The defaults: 0..100, interval 10, log base 10, 2 divisions, precision 3,
	// linear, labels in eFormatSigTrimmed. Not validated.
	KGGraphAxis();
	// Copies every setting; the copy's math-error flag starts clear.
	KGGraphAxis(const KGGraphAxis& other);
	KGGraphAxis& operator=(const KGGraphAxis& other);

	void SetDefaults();
	// The larger value becomes the maximum; equal values make an empty span,
	// which validation widens by 1.
	EAxisError SetSpan(float a, float b);
	EAxisError SetInterval(float interval);
	// 1..9 is stored and gives eAxisOK; anything else changes nothing.
	EAxisError SetMinorDivisions(int16 divisions);
	EAxisError SetScale(EAxisScale scale);
	EAxisError SetLabelFormat(ERealFormat format, int16 precision);

	float Max() const { return fMaximum; }
	float Min() const { return fMinimum; }
	float Interval() const { return fInterval; }
	float LogBase() const { return fLogBase; }
	int16 Divisions() const { return fDivisions; }
	int16 NumberPrecision() const { return fPrecision; }
	ERealFormat NumberFormat() const { return fNumberFormat; }
	EAxisScale Scale() const { return fScale; }

	float XformTo(float value) override;
	float XformFrom(float transformed) override;
	// XformTo without the error flag. On a linear axis it touches no state at
	// all, so that several threads may convert values at once. Inline: a plot
	// converts every one of millions of points.
	float Transformed(float value) const { return IsLinear() ? value : _LogTransformed(value); }
	bool IsLinear() const { return fScale != eLog2Scale && fScale != eLog10Scale; }

	// Appends the axis' fields; the message's `what` stays the caller's.
	status_t Archive(BMessage* archive) const;
	// Reads an axis back; a missing field keeps that setting. A message whose
	// "class" is not "KGGraphAxis" gives eAxisBadScale and changes nothing.
	EAxisError SetValues(const BMessage* archive);

	// Checks the settings and repairs the first fault it finds (see the .cpp).
	EAxisError TestValues();

private:
	float _LogTransformed(float value) const;

	float fMaximum;
	float fMinimum;
	float fInterval;
	float fLogBase;
	int16 fDivisions;
	int16 fPrecision;
	EAxisScale fScale;
	ERealFormat fNumberFormat;
};
