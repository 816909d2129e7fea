// BClipboard: the desktop's clipboard as a message whose fields are named by
// MIME type, each holding that format's bytes as B_MIME_TYPE data, as the
// framework's clipboard holds them: "text/plain", "image/png", ….
//
//	if (be_clipboard->Lock()) {
//		be_clipboard->Clear();
//		be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text, length);
//		be_clipboard->Commit();
//		be_clipboard->Unlock();
//	}
//
// Lock reads what the clipboard holds now; Commit hands the message's formats
// to the desktop, which asks this program for them while it owns the
// clipboard. The GUI thread only.
#pragma once

#include <string>

#include "platform/support/BMessage.h"

class BClipboard
{
public:
	explicit BClipboard(const char* name);
	BClipboard(const BClipboard&) = delete;
	BClipboard& operator=(const BClipboard&) = delete;

	// Takes what the desktop's clipboard holds into Data(); false without a
	// toolkit application to reach it.
	bool Lock();
	void Unlock();
	// Empties Data(); the desktop's clipboard changes only at Commit.
	status_t Clear();
	// Hands every field of Data() to the desktop's clipboard as its format.
	status_t Commit();
	BMessage* Data() { return &fData; }
	const char* Name() const { return fName.c_str(); }

	// The bytes of one format of Data(); false when it holds none.
	bool FindFormat(const char* type, std::string* bytes) const;

private:
	std::string fName;
	BMessage fData;
};

// The system clipboard.
extern BClipboard* be_clipboard;
