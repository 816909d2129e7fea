// QVDropWindow: what upgrader shows when it is started without files (from the
// desktop's menu): a window that says what the program does, takes old data
// files dropped on it, and lists what became of each. Closing it quits.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/BView.h"
#include "platform/interface/BWindow.h"

class QVDropView : public BView
{
public:
	explicit QVDropView(BRect frame);

	void AttachedToWindow() override;
	void Draw(BRect updateRect) override;
	// Dropped files go to the application as files to convert.
	void MessageReceived(BMessage* message) override;

	// A line under the explanation; the latest ones that fit stay.
	void AddLine(const std::string& line);
	const std::vector<std::string>& Lines() const { return fLines; }

private:
	std::vector<std::string> fLines;
};

class QVDropWindow : public BWindow
{
public:
	enum
	{
		// "line" (string, repeated): what became of the files of one drop.
		kMsgConverted = 'Cnvd'
	};

	QVDropWindow();

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	QVDropView* DropView() const { return fView; }

	// What the window says before any file came.
	static const char* const kExplanation[];

private:
	QVDropView* fView;
};
