// A growable NUL-terminated string, as far as the suite uses one.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BString
{
public:
	BString() = default;
	BString(const char* text) : fText(text != nullptr ? text : "") {}

	const char* String() const { return fText.c_str(); }
	int32 Length() const { return static_cast<int32>(fText.size()); }

	BString& SetTo(const char* text);
	BString& Append(const char* text);
	BString& Truncate(int32 newLength);

private:
	std::string fText;
};
