// KGAxisEdit: the fields of one axis in the axis editor. It edits a copy of a
// graph's axis; every committed field goes through the axis model at once,
// the fields then show the repaired values, and an alert tells what was wrong.
//
//     Axis Label: [X-Axis                          ]
//     Scale:  [Linear ]   Max:      [100          ]
//     Format: [Float  ]   Min:      [0            ]
//     Prec:   [3      ]   Interval: [10           ]
//                         Divs:     [2            ]
#pragma once

#include <string>

#include "graph/KGGraphAxis.h"
#include "platform/interface/BView.h"

class BMenuField;
class BTextControl;

// The interval field's two captions.
extern const char* int_title;
extern const char* base_title;

class KGAxisEdit : public BView
{
public:
	enum
	{
		kMsgMaximum = 'Cmax',
		kMsgMinimum = 'Cmin',
		kMsgInterval = 'Cint',
		kMsgDivisions = 'Cdiv',
		kMsgLabel = 'Clab',
		kMsgScale = 'Csca',
		kMsgFormat = 'Cfmt',
		kMsgPrecision = 'Cpre',
		kMsgAxis = 'KGax',
	};

	KGAxisEdit(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	~KGAxisEdit() override;

	void AttachedToWindow() override;
	void MessageReceived(BMessage* message) override;
	void Draw(BRect updateRect) override;

	// Edits a copy of `axis` from now on; on a log axis the interval field
	// shows the base, disabled, as after choosing a log scale.
	void SetDefaultVals(const KGGraphAxis* axis);
	// Sets the axis-label field; locks the window.
	void SetLabel(const char* label);
	// Shows the working axis in the fields; locks the window.
	void SetDisplay() const;
	// A new 'KGax' message: the working axis' archive and "KGAEla", the label
	// field's text. The caller owns it.
	BMessage* Data() const;
	// An alert for a validation result other than eAxisOK, waited for.
	void ShowError(EAxisError code) const;

	const KGGraphAxis* Axis() const { return fAxis; }

private:
	void Initialize(const char* title);
	// The number a field holds, read as "%f" (0 when it does not start with one).
	// A field still showing a value cut to fit gives that value itself.
	float _ReadValue(const BTextControl* field, int index, float shown) const;
	void _ShowValue(BTextControl* field, int index, float value) const;
	void _ShowIntervalRole();

	KGGraphAxis* fAxis;
	BTextControl* fLabelField;
	BTextControl* fMaxField;
	BTextControl* fMinField;
	BTextControl* fIntervalField;
	BTextControl* fDivisionsField;
	BMenuField* fPrecisionField;
	BMenuField* fScaleField;
	BMenuField* fFormatField;
	// The texts last shown in the maximum, minimum and interval fields when
	// they were cut; empty when the value fitted.
	mutable std::string fCutText[3];
};
