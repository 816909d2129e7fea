// The suite's message codes, fields and signatures freqchart uses.
#pragma once

#include "SupportDefs.h"

// Sender and receiver meet only through these codes and field names: the group-size dialog adds
// its width under kGroupWidthField, and QVDistribution finds a set by kDisplaySetField and its
// colour by kMarkColorField.
inline constexpr char kFreqchartSignature[] = "application/x-KT.Quorvel.Plot.Dist";
inline constexpr char kMarkerLaunchSignature[] = "application/x-KT.QV.Mark";

enum : uint32
{
	kMsgDataSets = 'QVda',
	kMsgMarks = 'Mmrk',
	kMsgSetDisplay = 'SDsp',
	kMsgGroupSize = 'Gsiz',
	kMsgResetAxes = 'fRst',
};

inline constexpr char kDataSetField[] = "qvdataset";
inline constexpr char kDataItemField[] = "QVDataItem";
inline constexpr char kMarkColorField[] = "mkcolor";
inline constexpr char kDisplaySetField[] = "dispset";
inline constexpr char kGroupWidthField[] = "";
