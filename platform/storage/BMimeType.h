// A file type of the desktop's shared type database. Installing a type writes
// it into the user's type package; the database is refreshed when the desktop's
// tool for that is present.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BMimeType
{
public:
	BMimeType() = default;
	explicit BMimeType(const char* type) { SetTo(type); }

	status_t SetTo(const char* type);
	status_t InitCheck() const { return fStatus; }
	const char* Type() const { return fStatus == B_OK ? fType.c_str() : nullptr; }

	// "supertype/subtype" of letters, digits and "+-._".
	static bool IsValid(const char* type);
	// Known to the user's package or to the system's database.
	bool IsInstalled() const;
	status_t Install();
	status_t Delete();

	// The short description written with the type, and the file-name patterns
	// ("*.qvd2") and leading magic bytes it is recognised by.
	void SetShortDescription(const char* text) { fDescription = text != nullptr ? text : ""; }
	void AddGlob(const char* pattern);
	void SetMagic(const char* bytes) { fMagic = bytes != nullptr ? bytes : ""; }

private:
	std::string _PackagePath() const;

	std::string fType;
	std::string fDescription;
	std::string fGlobs;
	std::string fMagic;
	status_t fStatus = B_NO_INIT;
};
