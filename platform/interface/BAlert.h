// BAlert: a small modal message with up to three buttons, on a QMessageBox.
// Go() blocks its caller in a nested event loop until a button is pressed.
//
// Tests install a recorder with set_alert_hook: every alert then goes to the
// hook instead of the screen, and the hook's answer is the button pressed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/interface/BInvoker.h"
#include "platform/support/SupportDefs.h"

enum alert_type
{
	B_EMPTY_ALERT,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT,
};

enum button_width
{
	B_WIDTH_AS_USUAL,
	B_WIDTH_FROM_WIDEST,
	B_WIDTH_FROM_LABEL,
};

struct alert_record
{
	std::string title;
	std::string text;
	std::vector<std::string> buttons;
	alert_type type;
};

// Answers an alert in place of the user: the index of the button to press.
typedef std::function<int32(const alert_record& alert)> alert_hook;
// An empty hook puts alerts on the screen again.
void set_alert_hook(alert_hook hook);

// Whether an alert reaches someone now: a test's recorder, or a screen.
// Nobody sees one without a widget application or on the offscreen platform:
// Go() then writes its text to stderr after the program's name and answers
// at once, as for an alert closed otherwise.
bool alerts_are_seen();

class BAlert
{
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
	       const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
	       alert_type type = B_INFO_ALERT);
	~BAlert();

	// Shows the alert, waits, deletes the alert and returns the index of the
	// button pressed (the last one when the alert is closed otherwise).
	int32 Go();
	// Shows the alert and returns; when a button is pressed `invoker` is
	// invoked with "which" added, and the alert deletes itself.
	status_t Go(BInvoker* invoker);

	const alert_record& Record() const { return fRecord; }

private:
	// Nobody sees the alert: its text to stderr, and the answer.
	int32 _Unseen() const;

	alert_record fRecord;
};

// An information alert with "OK", waited for: the form of the data model's
// alerts, to hand to SetDataAlertFunc.
void show_info_alert(const char* title, const char* text);
