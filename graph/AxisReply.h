// The axis editor's reply: what Apply sends to the editor's target, and the
// names of its fields. The editor writes them and the plotters read them.
#pragma once

#include "platform/support/SupportDefs.h"

enum : uint32
{
	// Both edited axes, and with plot options the mark and the colour.
	kMsgAxisReply = 'KGaw',
};

// The x and the y axis: each an axis archive with kAxisLabelField added.
constexpr char kAxisReplyXField[] = "KGAExax";
constexpr char kAxisReplyYField[] = "KGAEyax";
// The label the editor's text field holds, in each axis of the reply.
constexpr char kAxisLabelField[] = "KGAEla";
// With plot options only: the plot mark (int16) and the colour (int32, packed).
constexpr char kAxisReplyMarkField[] = "KGPMark";
constexpr char kAxisReplyColorField[] = "KGPCol";
