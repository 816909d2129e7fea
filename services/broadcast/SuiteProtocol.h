// The messages the suite's programs send each other and to their own
// application objects: the signatures that address them, the message codes
// and the names of their fields. Every sender and receiver names them from
// here, so that the two sides of a message cannot drift apart.
#pragma once

#include "platform/support/SupportDefs.h"
#include "services/broadcast/EDataStatus.h"

// Signatures. A broadcast reaches every running program whose signature
// contains kSuitePattern: both plotters and the converter, never the marker.
inline constexpr char kSuitePattern[] = "Quorvel";
inline constexpr char kFreqchartSignature[] = "application/x-KT.Quorvel.Plot.Dist";
inline constexpr char kFitchartSignature[] = "application/x-KT.Quorvel.Plot.2D";
inline constexpr char kUpgraderSignature[] = "application/x_Quorvel.VadeZaro";
// The marker registers under one signature and is launched under the other;
// the roster maps the second onto the first.
inline constexpr char kMarkerSignature[] = "application/x-QVMarker";
inline constexpr char kMarkerLaunchSignature[] = "application/x-KT.QV.Mark";

enum : uint32
{
	// Data sets for a plotter, and a plot document read back from its file:
	// kDataSetField holds one data-set archive per item.
	kMsgDataSets = 'QVda',
	// Two forms. The selection a marking drag made, plotter to marker:
	// kDataItemField holds one record list item archive per item. The marks
	// the user chose, marker to every program of the suite: kMarkColorField,
	// kMarkStatusField and kRecordKeysField.
	kMsgMarks = 'Mmrk',
	// A set display box's choice, posted to its own application:
	// kDisplaySetField and kMarkColorField; from fitchart also
	// kDisplayMarkField and kLineKindField.
	kMsgSetDisplay = 'SDsp',
	// freqchart's new group width, a float under kGroupWidthField.
	kMsgGroupSize = 'Gsiz',
	// Accepted by fitchart and ignored; nothing in the suite sends it.
	kMsgRegressionData = 'Rdat',
	// A plotter's application to its main window: recalculate and redraw.
	kMsgResetAxes = 'fRst',
	// The description of a set that lives in a column-store table, one item
	// of kTableSetField: the kTableSet… fields below.
	kMsgTableSet = 'QVts',
};

// Message, repeated: the archive of one data set.
inline constexpr char kDataSetField[] = "qvdataset";
// Message, repeated, in a 'QVda': how the set of the same place among the
// kDataSetField items is drawn, with any of kMarkColorField, kDisplayMarkField
// and kLineKindField. Readers that do not know it pass it over.
inline constexpr char kSetLookField[] = "qvlook";
// Message, repeated: the archive of one record list item.
inline constexpr char kDataItemField[] = "QVDataItem";
// Int32: a colour packed by ColorToValue (a mark colour, or a set's colour).
inline constexpr char kMarkColorField[] = "mkcolor";
// Int16: the EDataStatus the listed records get; the marker sends
// eDataMarked, eDataSuppressed or eDataDeleted.
inline constexpr char kMarkStatusField[] = "mkstat";
// Int64, repeated: the keys of the records to change.
inline constexpr char kRecordKeysField[] = "reckeys";
// Int64: the key of the data set a display box shows.
inline constexpr char kDisplaySetField[] = "dispset";
// Int16: the set's plot mark (an EPlotMark).
inline constexpr char kDisplayMarkField[] = "dismark";
// Int16: the set's regression line kind.
inline constexpr char kLineKindField[] = "qvline";
// Float: the group width. A message field needs a name of at least one
// character (the flattened form has no room for an empty one), so the width
// that was meant to go unnamed is "gpwidth".
inline constexpr char kGroupWidthField[] = "gpwidth";

// Message, repeated, in a 'QVda' and a plot document: a set that lives in a
// column-store table (a kMsgTableSet), whose rows stay on the server.
inline constexpr char kTableSetField[] = "qvtabset";
// Strings: the server's URL (never with credentials), the user, the path of
// the file that holds the password (never the password), the table, the
// set's name, the X, Y, grouping and key columns, the group's value as the
// server writes it as text, and the user's filter.
inline constexpr char kTableSetUrlField[] = "tsurl";
inline constexpr char kTableSetUserField[] = "tsuser";
inline constexpr char kTableSetPasswordFileField[] = "tspwfile";
inline constexpr char kTableSetTableField[] = "tstable";
inline constexpr char kTableSetNameField[] = "tsname";
inline constexpr char kTableSetXField[] = "tsx";
inline constexpr char kTableSetYField[] = "tsy";
inline constexpr char kTableSetByField[] = "tsby";
inline constexpr char kTableSetByValueField[] = "tsbyval";
inline constexpr char kTableSetKeyField[] = "tskey";
inline constexpr char kTableSetWhereField[] = "tswhere";
// Int32: the longest a query about the set may run, in seconds; 60 when
// missing.
inline constexpr char kTableSetTimeLimitField[] = "tslimit";
// Int64: the most rows a plot of the set draws (qvimport's --points); the
// plotter's own number when missing.
inline constexpr char kTableSetPointsField[] = "tspoints";
// Message, repeated: a range of rows marked, with kRangeField, kRangeLowField,
// kRangeHighField, kMarkStatusField and kMarkColorField.
inline constexpr char kTableSetRangeField[] = "tsrange";
// String: the column a range is over; doubles: its bounds, both inside.
inline constexpr char kRangeField[] = "rgfield";
inline constexpr char kRangeLowField[] = "rglow";
inline constexpr char kRangeHighField[] = "rghigh";
// A rectangle's second column and its bounds, when the range is one; readers
// that do not know them take the range as a band of its first column.
inline constexpr char kRangeYField[] = "rgyfield";
inline constexpr char kRangeYLowField[] = "rgylow";
inline constexpr char kRangeYHighField[] = "rgyhigh";
// Message, repeated, in either form of a 'Mmrk': a range a marking drag
// covered on a table set's plot, as a kMsgTableSet holding one
// kTableSetRangeField (whose status and colour the message's own replace).
inline constexpr char kMarkRangeField[] = "mkrange";
// Int64, in the selection form beside a kMarkRangeField: the rows the table
// holds in the range.
inline constexpr char kRangeRowsField[] = "rgrows";
