// A growable NUL-terminated string, as far as the suite uses one.
#pragma once

#include <string>

#include "SupportDefs.h"

class BString
{
public:
	BString() = default;
	BString(const char* text) : fText(text != nullptr ? text : "") {}
	BString(const char* text, int32 maxLength);
	BString(const std::string& text) : fText(text) {}

	const char* String() const { return fText.c_str(); }
	int32 Length() const { return static_cast<int32>(fText.size()); }
	bool IsEmpty() const { return fText.empty(); }

	BString& SetTo(const char* text);
	BString& SetTo(const char* text, int32 maxLength);
	BString& Append(const char* text);
	BString& Append(const char* text, int32 length);
	BString& Truncate(int32 newLength);

	BString& operator=(const char* text) { return SetTo(text); }
	BString& operator+=(const char* text) { return Append(text); }
	BString& operator+=(const BString& other) { return Append(other.String()); }
	BString& operator<<(const char* text) { return Append(text); }
	BString& operator<<(const BString& other) { return Append(other.String()); }
	BString& operator<<(int32 value);
	BString& operator<<(int64 value);
	BString& operator<<(float value);

	bool operator==(const BString& o) const { return fText == o.fText; }
	bool operator==(const char* o) const { return fText == (o != nullptr ? o : ""); }
	bool operator!=(const BString& o) const { return fText != o.fText; }
	bool operator<(const BString& o) const { return fText < o.fText; }

private:
	std::string fText;
};
