// A selection-form 'Mmrk' of record list items, as a plot sends it.
#pragma once

#include <string>

#include "platform/support/BMessage.h"
#include "services/broadcast/SuiteProtocol.h"

inline BMessage SelectionMessage(int count, int64 firstKey = 1000)
{
	BMessage selection(kMsgMarks);
	for (int i = 0; i < count; i++) {
		BMessage item;
		item.AddString("class", "QVDataItem");
		item.AddInt64("qvkey", firstKey + i);
		item.AddString("qvname", ("Rec " + std::to_string(i + 1)).c_str());
		item.AddString("qvitemx", std::to_string(i).c_str());
		item.AddString("qvitemy", std::to_string(100 - i).c_str());
		selection.AddMessage(kDataItemField, &item);
	}
	return selection;
}
