// ERegrLineType: the line drawn for a set in fitchart; the value is the item
// index in the set display's line menu. The types and their menu items are
// listed once, in LineTypes.def.
#pragma once

#include "platform/support/SupportDefs.h"

enum ERegrLineType : int32
{
#define QV_LINE_TYPE(value, number, item) value = number,
#include "fitchart/model/LineTypes.def"
#undef QV_LINE_TYPE
};

// The line menu's items, in ERegrLineType's order.
constexpr const char* kLineTypeItems[] = {
#define QV_LINE_TYPE(value, number, item) item,
#include "fitchart/model/LineTypes.def"
#undef QV_LINE_TYPE
};

// The type a stored number names; eNoLine for a number that names none.
constexpr ERegrLineType LineTypeOf(int32 number)
{
	return number >= 0 && number < int32(sizeof(kLineTypeItems) / sizeof(kLineTypeItems[0]))
	           ? ERegrLineType(number)
	           : eNoLine;
}
