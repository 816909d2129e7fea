// BString: the std::string underneath and the framework's names over it.
#include "BString.h"

#include <cstdio>
#include <cstring>

static size_t BoundedLength(const char* text, int32 maxLength)
{
	if (text == nullptr || maxLength <= 0)
		return 0;
	const void* end = memchr(text, '\0', static_cast<size_t>(maxLength));
	return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text)
						  : static_cast<size_t>(maxLength);
}

BString::BString(const char* text, int32 maxLength) : fText(text, BoundedLength(text, maxLength))
{
}

BString& BString::SetTo(const char* text)
{
	fText = text != nullptr ? text : "";
	return *this;
}

BString& BString::SetTo(const char* text, int32 maxLength)
{
	fText.assign(text != nullptr ? text : "", BoundedLength(text, maxLength));
	return *this;
}

BString& BString::Append(const char* text)
{
	if (text != nullptr)
		fText += text;
	return *this;
}

BString& BString::Append(const char* text, int32 length)
{
	fText.append(text != nullptr ? text : "", BoundedLength(text, length));
	return *this;
}

BString& BString::Truncate(int32 newLength)
{
	if (newLength >= 0 && static_cast<size_t>(newLength) < fText.size())
		fText.resize(static_cast<size_t>(newLength));
	return *this;
}

BString& BString::operator<<(int32 value)
{
	fText += std::to_string(value);
	return *this;
}

BString& BString::operator<<(int64 value)
{
	fText += std::to_string(value);
	return *this;
}

BString& BString::operator<<(float value)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "%.2f", value);
	fText += buffer;
	return *this;
}
