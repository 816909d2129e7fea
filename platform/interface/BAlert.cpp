// Alerts on QMessageBox, or answered by a test's recorder.
#include "platform/interface/BAlert.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "platform/interface/InterfaceKit.h"

namespace {

// Runs an alert along one of three paths: a hook answers it, nobody can see it and a fixed answer
// stands in, or a message box shows it. Both Go() forms test these in that order and end with a
// button index. They also take ownership of the alert, so it must come from new and must not be
// touched after the call. The hook is shared by every alert and may be replaced from another
// thread, hence the lock.
std::mutex sHookLock;
alert_hook sHook;

// Returns a copy, so the hook runs after the lock is released. A hook that raises an alert or
// calls set_alert_hook would otherwise deadlock on the mutex.
alert_hook CurrentHook()
{
	std::lock_guard<std::mutex> guard(sHookLock);
	return sHook;
}

QMessageBox::Icon IconOf(alert_type type)
{
	switch (type) {
	case B_INFO_ALERT:
	case B_IDEA_ALERT:
		return QMessageBox::Information;
	case B_WARNING_ALERT:
		return QMessageBox::Warning;
	case B_STOP_ALERT:
		return QMessageBox::Critical;
	default:
		return QMessageBox::NoIcon;
	}
}

// Builds the message box; `buttons` receives its buttons in the alert's order.
QMessageBox* MakeBox(const alert_record& record, std::vector<QAbstractButton*>* buttons)
{
	auto* box = new QMessageBox(IconOf(record.type), QString::fromUtf8(record.title.c_str()),
	                            QString::fromUtf8(record.text.c_str()));
	for (const std::string& label : record.buttons)
		buttons->push_back(
		    box->addButton(QString::fromUtf8(label.c_str()), QMessageBox::AcceptRole));
	// back() below needs at least one button.
	if (buttons->empty())
		return box;
	// Return presses the last button; Escape presses "Cancel", or the only
	// button there is.
	box->setDefaultButton(static_cast<QPushButton*>(buttons->back()));
	// With "Discard", "Cancel" and "Save", Return gives index 2 and Escape gives index 1.
	for (size_t i = 0; i < record.buttons.size(); i++)
		if (record.buttons[i] == "Cancel" || record.buttons.size() == 1)
			box->setEscapeButton((*buttons)[i]);
	return box;
}

// A null or unknown button falls through to the last index: with three buttons, 2.
int32 IndexOf(const std::vector<QAbstractButton*>& buttons, QAbstractButton* pressed)
{
	for (size_t i = 0; i < buttons.size(); i++)
		if (buttons[i] == pressed)
			return int32(i);
	return int32(buttons.size()) - 1;
}

} // namespace

bool alerts_are_seen()
{
	if (CurrentHook())
		return true;
	return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
	       QGuiApplication::platformName() != QLatin1String("offscreen");
}

void set_alert_hook(alert_hook hook)
{
	std::lock_guard<std::mutex> guard(sHookLock);
	sHook = std::move(hook);
}

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width, alert_type type)
{
	interface_kit_init();
	fRecord.title = title != nullptr ? title : "";
	fRecord.text = text != nullptr ? text : "";
	// Null labels leave no gap in the indexes: with button1 null, button2 is reported as 1.
	for (const char* label : {button0, button1, button2})
		if (label != nullptr)
			fRecord.buttons.push_back(label);
	fRecord.type = type;
}

BAlert::~BAlert() = default;

int32 BAlert::Go()
{
	// Deletes the alert on every way out, after the answer has been worked out from fRecord.
	std::unique_ptr<BAlert> self(this);
	if (alert_hook hook = CurrentHook())
		return hook(fRecord);
	if (!alerts_are_seen())
		return _Unseen();
	std::vector<QAbstractButton*> buttons;
	std::unique_ptr<QMessageBox> box(MakeBox(fRecord, &buttons));
	box->exec();
	return IndexOf(buttons, box->clickedButton());
}

status_t BAlert::Go(BInvoker* invoker)
{
	std::unique_ptr<BAlert> self(this);
	// Captures the invoker and not the alert, because the alert is gone while its box is still
	// open. The invoker must outlive the box.
	auto send = [invoker](int32 which) {
		if (invoker == nullptr)
			return;
		// "which" goes into a copy, so the invoker's own message does not gather one per alert.
		BMessage message(invoker->Message() != nullptr ? *invoker->Message() : BMessage());
		message.AddInt32("which", which);
		invoker->Invoke(&message);
	};
	if (alert_hook hook = CurrentHook()) {
		send(hook(fRecord));
		return B_OK;
	}
	if (!alerts_are_seen()) {
		send(_Unseen());
		return B_OK;
	}
	// Shared with the handler below, which still needs the list after this function has returned.
	auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
	QMessageBox* box = MakeBox(fRecord, buttons.get());
	box->setAttribute(Qt::WA_DeleteOnClose);
	QObject::connect(box, &QMessageBox::buttonClicked, [buttons, send](QAbstractButton* pressed) {
		send(IndexOf(*buttons, pressed));
	});
	box->show();
	return B_OK;
}

int32 BAlert::_Unseen() const
{
	std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, fRecord.text.c_str());
	// The last button, but never below 0: two buttons give 1, none gives 0.
	return std::max(int32(fRecord.buttons.size()) - 1, int32(0));
}

void show_info_alert(const char* title, const char* text)
{
	// The data model may speak from a thread that builds a large message's
	// sets; only the toolkit's thread may show a window, so the alert waits
	// for it there.
	QCoreApplication* toolkit = QCoreApplication::instance();
	if (toolkit != nullptr && QThread::currentThread() != toolkit->thread()) {
		// The strings are copied because the caller's pointers may be gone when the toolkit's
		// thread runs this. The calling thread does not wait for the alert.
		QMetaObject::invokeMethod(
		    toolkit,
		    [title = std::string(title), text = std::string(text)] {
			    show_info_alert(title.c_str(), text.c_str());
		    },
		    Qt::QueuedConnection);
		return;
	}
	(new BAlert(title, text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))->Go();
}
