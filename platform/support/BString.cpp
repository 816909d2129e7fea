// BString: the std::string underneath and the framework's names over it.
#include "platform/support/BString.h"

BString& BString::SetTo(const char* text)
{
	fText = text != nullptr ? text : "";
	return *this;
}

BString& BString::Append(const char* text)
{
	if (text != nullptr)
		fText += text;
	return *this;
}

BString& BString::Truncate(int32 newLength)
{
	if (newLength >= 0 && static_cast<size_t>(newLength) < fText.size())
		fText.resize(static_cast<size_t>(newLength));
	return *this;
}
