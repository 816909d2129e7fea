// A program's preferences file in the user's settings folder, holding one
// flattened message.
#pragma once

#include "platform/storage/BFile.h"
#include "platform/support/BMessage.h"

class KUPrefFile : public BFile
{
public:
	// Opens (and creates) settings-folder/`folder`/`file`, making the folder when
	// it is missing; stays unopened when the settings folder cannot be found.
	KUPrefFile(const char* folder, const char* file);

	// The stored message, or nullptr when the file is unopened or holds none; the
	// caller owns it.
	BMessage* GetPrefData();
	// Writes `prefs` at the start of the file. The file is not shortened: a longer
	// message written before leaves bytes behind that reading never reaches.
	bool SetPrefData(BMessage* prefs);
};
