// BApplication: the program's application looper. It registers the program
// with the roster under its signature, runs the Qt event loop that dispatches
// every looper's queue, and turns command-line files and files opened from
// the desktop into its refs-received message.
//
// Start-up: the constructor makes the Qt application (through the factory
// below), registers, and queues B_REFS_RECEIVED for the file arguments (unless
// B_ARGV_ONLY); Run queues B_READY_TO_RUN and runs the loop until Quit. A
// second start of a single-launch program hands its refs message to the
// running instance and ends the process inside the constructor.
//
// With B_NOT_IN_ROSTER nothing is registered and nothing listens.
//
// Registering fails when the roster folder is not private to the user; the
// program then says why on stderr and runs on, unreachable by others.
#pragma once

#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"

class BCursor;
class QCoreApplication;
class RosterListener;
struct RosterRegistration;

// The Qt application object a BApplication runs on. The application kit alone
// makes a QCoreApplication; the interface kit installs a factory that makes a
// QApplication, from a static initializer in a file every windowed program
// links, or a program calls this before it constructs its BApplication:
//
//     static QCoreApplication* MakeWidgetsApplication(int& argc, char** argv)
//     {
//         return new QApplication(argc, argv);
//     }
//     set_qt_application_factory(&MakeWidgetsApplication);
//
// A Qt application that already exists when the BApplication is constructed
// (a test's) is used as it is and not deleted.
typedef QCoreApplication* (*qt_application_factory)(int& argc, char** argv);
void set_qt_application_factory(qt_application_factory factory);

// Shows a cursor over every window of the program; installed by the interface
// kit. Without one, SetCursor only remembers the cursor.
typedef void (*cursor_hook)(const BCursor* cursor);
void set_cursor_hook(cursor_hook hook);

class BApplication : public BLooper
{
public:
	// `signature` is a MIME type starting with "application/"; `flags` one of
	// B_SINGLE_LAUNCH or B_MULTIPLE_LAUNCH, optionally with B_ARGV_ONLY and
	// B_NOT_IN_ROSTER.
	explicit BApplication(const char* signature, uint32 flags = B_MULTIPLE_LAUNCH);
	~BApplication() override;

	// B_OK; B_BAD_VALUE for a malformed signature; B_NOT_ALLOWED when the
	// roster folder is unsafe and the program is not registered.
	status_t InitCheck() const { return fInitStatus; }
	const char* Signature() const { return fSignature.c_str(); }
	uint32 LaunchFlags() const { return fFlags; }
	bool IsRegistered() const;
	// Why the program is not registered, in a sentence (what it also said on
	// stderr); empty when it is.
	const std::string& WhyNotRegistered() const { return fWhyNotRegistered; }

	// Runs the Qt event loop until Quit; returns the application's thread id.
	thread_id Run() override;
	// Ends the event loop; the application object stays alive until its owner
	// deletes it.
	void Quit() override;
	// The default asks every other looper (each window) to quit and quits the
	// ones that agree; it agrees when all of them did.
	bool QuitRequested() override;

	void DispatchMessage(BMessage* message, BHandler* target) override;
	void MessageReceived(BMessage* message) override;
	// Files named on the command line or opened from the desktop, under
	// "refs". The default does nothing.
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();
	// After the start-up messages, before anything else the loop dispatches.
	virtual void ReadyToRun();

	void SetCursor(const BCursor* cursor);
	const BCursor* Cursor() const { return fCursor; }

	// The command line, Qt's own options removed; argv[0] first.
	const std::vector<std::string>& Arguments() const { return fArguments; }

	// Every looper other than the application (the windows), in creation order.
	int32 CountLoopers() const;
	BLooper* LooperAt(int32 index) const;

private:
	void _MakeQtApplication();
	BMessage _ArgumentRefs() const;
	void _QueueArgumentRefs();
	// Registers, listens for other programs' messages and for the ending
	// signals.
	void _Listen();
	void _Register();
	void _RefuseRegistration(status_t status, const std::string& why);
	// False when another instance of this single-launch signature runs.
	bool _BecomeSingleInstance(const std::string& folder, int* launchLock);
	[[noreturn]] void _HandOverAndExit();

	std::string fSignature;
	uint32 fFlags;
	status_t fInitStatus = B_OK;
	std::vector<std::string> fArguments;
	QCoreApplication* fQtApplication = nullptr;
	bool fOwnsQtApplication = false;
	RosterListener* fListener = nullptr;
	RosterRegistration* fRegistration = nullptr;
	std::string fRunningInstance;
	std::string fWhyNotRegistered;
	const BCursor* fCursor = nullptr;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;
