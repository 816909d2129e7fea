// BApplication: the Qt application behind every looper, registration with the
// roster (single launch included), and the start-up messages.
#include "platform/app/BApplication.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>

#include "platform/app/BRoster.h"
#include "platform/app/MessageWire.h"
#include "platform/app/RosterFolder.h"
#include "platform/app/RosterListener.h"
#include "platform/support/OS.h"

// Ties one application object per process to Qt's event loop, the loopers and the roster. The
// constructor makes or adopts the Qt application, registers unless the flags forbid it, and queues
// the file arguments as a message. Run adds B_READY_TO_RUN behind that and enters Qt's loop, which
// Quit ends. The destructor cuts off outside messages first, then withdraws the roster entry,
// closes leftover windows and deletes the Qt application last, if it made it.
BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

// Read once, while the application object is constructed; a factory set later has no effect on it.
qt_application_factory sQtFactory = nullptr;
cursor_hook sCursorHook = nullptr;

// The command line, read back from /proc, and kept for the Qt application's
// lifetime (Qt keeps pointers to it).
struct CommandLine
{
	std::vector<std::string> arguments;
	std::vector<char*> pointers;
	int count = 0;
};

CommandLine& ProgramCommandLine()
{
	static CommandLine commandLine;
	if (!commandLine.arguments.empty())
		return commandLine;
	FILE* file = fopen("/proc/self/cmdline", "rb");
	std::string current;
	if (file != nullptr) {
		for (int c; (c = fgetc(file)) != EOF;) {
			if (c == '\0') {
				commandLine.arguments.push_back(current);
				current.clear();
			} else {
				current.push_back(char(c));
			}
		}
		fclose(file);
	}
	if (commandLine.arguments.empty())
		commandLine.arguments.push_back(program_invocation_name);
	// The pointers are taken only when all strings are in place: growing the vector moves the
	// strings and would leave earlier pointers dangling.
	for (std::string& argument : commandLine.arguments)
		commandLine.pointers.push_back(argument.data());
	// The closing null follows the argv convention and is not part of count.
	commandLine.pointers.push_back(nullptr);
	commandLine.count = int(commandLine.arguments.size());
	return commandLine;
}

std::string AbsolutePath(const std::string& path)
{
	if (!path.empty() && path[0] == '/')
		return path;
	char directory[PATH_MAX];
	if (getcwd(directory, sizeof(directory)) == nullptr)
		return path;
	return std::string(directory) + "/" + path;
}

entry_ref RefForPath(const std::string& path)
{
	std::string absolute = AbsolutePath(path);
	size_t slash = absolute.rfind('/');
	// "/home/u/a.txt" splits into "/home/u" and "a.txt". For "/a.txt" the slash is at 0, and one
	// character is kept so that the directory is "/" and not empty.
	return entry_ref(absolute.substr(0, slash == 0 ? 1 : slash).c_str(),
	                 absolute.substr(slash + 1).c_str());
}

} // namespace

// What registration holds for the program's lifetime.
struct RosterRegistration
{
	std::string folder;
	int launchLock = -1;
};

void set_qt_application_factory(qt_application_factory factory)
{
	sQtFactory = factory;
}

void set_cursor_hook(cursor_hook hook)
{
	sCursorHook = hook;
}

BApplication::BApplication(const char* signature, uint32 flags)
    : BLooper(signature), fSignature(signature != nullptr ? signature : ""), fFlags(flags)
{
	assert(be_app == nullptr && "one application object per program");
	be_app = this;
	be_app_messenger = BMessenger(this);
	_MakeQtApplication();
	if (!RosterFolder::IsValidSignature(fSignature.c_str())) {
		fprintf(stderr, "%s: \"%s\" is not an application signature\n",
		        program_invocation_short_name, fSignature.c_str());
		// The Qt application and be_app exist by now, so the object can still run its loop; it
		// just gets neither a roster entry nor its file arguments.
		fInitStatus = B_BAD_VALUE;
		return;
	}
	if ((fFlags & B_NOT_IN_ROSTER) == 0)
		_Listen();
	if ((fFlags & B_ARGV_ONLY) == 0)
		_QueueArgumentRefs();
}

void BApplication::_Listen()
{
	int32 token = Token();
	// The callback captures the token and not the object, so the listener holds no pointer to the
	// application.
	fListener = new RosterListener(
	    [token](BMessage* message) { BLooper::PostToToken(token, message, nullptr); });
	// May end the process, when another instance takes over. A refused registration does return,
	// and the signals are then still watched.
	_Register();
	fListener->WatchTerminationSignals();
	fListener->Start();
}

BApplication::~BApplication()
{
	delete fListener;
	if (fRegistration != nullptr) {
		// The entry goes before the lock. The other way round, a new instance could take the lock
		// while a further start still found this entry and handed its files to a program that is
		// ending.
		RosterFolder::Remove(fRegistration->folder, team_id(getpid()));
		if (fRegistration->launchLock >= 0)
			close(fRegistration->launchLock);
		delete fRegistration;
	}
	// Windows left over are the application's to close.
	for (int32 token : _AllTokens()) {
		// Tokens are looked up one at a time because quitting one looper may end others; one that
		// can no longer be locked is skipped.
		BLooper* looper = nullptr;
		if (token != Token() && BLooper::LockLooperForToken(token, &looper))
			looper->Quit();
	}
	be_app_messenger = BMessenger();
	be_app = nullptr;
	if (fOwnsQtApplication)
		delete fQtApplication;
}

bool BApplication::IsRegistered() const
{
	return fRegistration != nullptr;
}

void BApplication::_MakeQtApplication()
{
	// A Qt application that already exists is adopted and left to its owner; fOwnsQtApplication
	// stays false and the destructor does not delete it.
	fQtApplication = QCoreApplication::instance();
	if (fQtApplication == nullptr) {
		CommandLine& commandLine = ProgramCommandLine();
		fQtApplication = sQtFactory != nullptr
		                     ? sQtFactory(commandLine.count, commandLine.pointers.data())
		                     : new QCoreApplication(commandLine.count, commandLine.pointers.data());
		fOwnsQtApplication = true;
	}
	// Qt removes the options it took for itself (-platform and the like).
	for (const QString& argument : QCoreApplication::arguments())
		fArguments.push_back(argument.toStdString());
	if (fArguments.empty())
		fArguments.push_back(program_invocation_name);
}

BMessage BApplication::_ArgumentRefs() const
{
	BMessage refs(B_REFS_RECEIVED);
	for (size_t index = 1; index < fArguments.size(); ++index) {
		// "--" ends the options: the files after it may start with '-'.
		if (fArguments[index] == "--")
			continue;
		entry_ref ref = RefForPath(fArguments[index]);
		refs.AddRef("refs", &ref);
	}
	return refs;
}

void BApplication::_QueueArgumentRefs()
{
	BMessage refs = _ArgumentRefs();
	if (!refs.IsEmpty())
		PostMessage(&refs);
}

void BApplication::_Register()
{
	std::string folder;
	std::string whyNot;
	if (RosterFolder::Path(&folder, &whyNot) != B_OK) {
		_RefuseRegistration(B_NOT_ALLOWED, whyNot);
		return;
	}
	team_id team = team_id(getpid());
	// Listening starts before the entry is published, so whoever finds the entry finds a socket
	// behind it.
	if (status_t status = fListener->Listen(RosterFolder::SocketPath(folder, team));
	    status != B_OK) {
		_RefuseRegistration(status,
		                    "cannot listen in " + folder + " (" + strerror_status(status) + ")");
		return;
	}
	int launchLock = -1;
	if ((fFlags & B_LAUNCH_MASK) == B_SINGLE_LAUNCH && !_BecomeSingleInstance(folder, &launchLock))
		_HandOverAndExit();

	RosterEntry entry;
	entry.team = team;
	entry.signature = fSignature;
	entry.executable = executable_path();
	entry.flags = fFlags;
	entry.startTime = RosterFolder::ProcessStartTime(team);
	entry.registered = real_time_clock_usecs();
	if (RosterFolder::Publish(folder, entry) != B_OK) {
		// Without an entry this program cannot be found, so it must not keep the lock from later
		// starts.
		if (launchLock >= 0)
			close(launchLock);
		_RefuseRegistration(B_IO_ERROR, "cannot write to " + folder);
		return;
	}
	fRegistration = new RosterRegistration{folder, launchLock};
}

void BApplication::_RefuseRegistration(status_t status, const std::string& why)
{
	fprintf(stderr, "%s: not registered with the roster: %s\n", program_invocation_short_name,
	        why.c_str());
	fInitStatus = status;
	fWhyNotRegistered = why;
}

bool BApplication::_BecomeSingleInstance(const std::string& folder, int* launchLock)
{
	// The instance is whoever holds the signature's lock; a loser waits for
	// the holder to register (or to die, and then takes the lock itself).
	int fd = RosterFolder::OpenLaunchLock(folder, fSignature.c_str());
	// Without a lock file the program starts as an instance of its own; launchLock stays -1, which
	// the destructor checks before closing.
	if (fd < 0)
		return true;
	bigtime_t deadline = system_time() + BRoster::kLaunchTimeout;
	do {
		// The attempt does not block, so the loop can look for the holder's entry between tries,
		// every 2000 microseconds.
		if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
			*launchLock = fd;
			return true;
		}
		RosterEntry running;
		if (RosterFolder::FindSignature(fSignature.c_str(), &running)) {
			close(fd);
			fRunningInstance = running.socketPath;
			return false;
		}
		snooze(2000);
	} while (system_time() < deadline);
	close(fd);
	fprintf(stderr, "%s: another instance holds the launch lock but never registered\n",
	        program_invocation_short_name);
	_exit(1);
}

void BApplication::_HandOverAndExit()
{
	// Only the start-up files travel: nothing else has been queued yet.
	if ((fFlags & B_ARGV_ONLY) == 0) {
		BMessage refs = _ArgumentRefs();
		if (!refs.IsEmpty()) {
			status_t status = MessageWire::Send(fRunningInstance, refs, BRoster::kLaunchTimeout);
			if (status != B_OK) {
				fprintf(stderr, "%s: could not hand the files to the running instance (%s)\n",
				        program_invocation_short_name, strerror_status(status));
			}
		}
	}
	// _exit runs no destructors, so the listener is deleted by hand and the output buffers are
	// flushed before it.
	delete fListener;
	fListener = nullptr;
	fflush(nullptr);
	_exit(0);
}

thread_id BApplication::Run()
{
	// Qt ignores an exit() made before exec() has started, so a Quit that came early is recognised
	// by the mark it left; otherwise the loop below would run on.
	if (IsQuitting())
		return thread_id(getpid());
	// Queued behind any file arguments the constructor posted, so RefsReceived comes before
	// ReadyToRun.
	PostMessage(B_READY_TO_RUN);
	BLooper::Run();
	// Windows made before the Qt application existed may dispatch now too.
	for (BLooper* looper : _AllLoopers()) {
		if (looper != this && looper->IsRunning())
			looper->Run();
	}
	QCoreApplication::exec();
	return thread_id(getpid());
}

void BApplication::Quit()
{
	_MarkQuitting();
	QCoreApplication::exit(0);
}

bool BApplication::QuitRequested()
{
	for (int32 token : _AllTokens()) {
		BLooper* looper = nullptr;
		if (token == Token() || !BLooper::LockLooperForToken(token, &looper))
			continue;
		// A refusal stops the round, but loopers asked earlier have already quit: if the second of
		// three windows refuses, the first is gone and the other two stay.
		if (!looper->QuitRequested()) {
			looper->Unlock();
			return false;
		}
		looper->Quit();
	}
	return true;
}

void BApplication::DispatchMessage(BMessage* message, BHandler* target)
{
	// Only messages aimed at the application itself reach the hooks below; those for its other
	// handlers take the looper's usual path.
	if (target != this) {
		BLooper::DispatchMessage(message, target);
		return;
	}
	switch (message->what) {
	case B_REFS_RECEIVED:
		RefsReceived(message);
		break;
	case B_ABOUT_REQUESTED:
		AboutRequested();
		break;
	case B_READY_TO_RUN:
		ReadyToRun();
		break;
	default:
		BLooper::DispatchMessage(message, target);
		break;
	}
}

void BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void BApplication::RefsReceived(BMessage*)
{
}

void BApplication::AboutRequested()
{
}

void BApplication::ReadyToRun()
{
}

void BApplication::SetCursor(const BCursor* cursor)
{
	// The pointer is kept, not a copy, so the cursor has to outlive its use here.
	fCursor = cursor;
	if (sCursorHook != nullptr)
		sCursorHook(cursor);
}

int32 BApplication::CountLoopers() const
{
	// The application is a looper too and is left out: with two windows there are three loopers
	// and the result is 2.
	return int32(_AllLoopers().size()) - 1;
}

BLooper* BApplication::LooperAt(int32 index) const
{
	std::vector<BLooper*> loopers = _AllLoopers();
	// Removing the application keeps the indexes in step with CountLoopers. The list is a fresh
	// copy on each call, so an index may mean another looper once a window has closed.
	loopers.erase(std::remove(loopers.begin(), loopers.end(), this), loopers.end());
	if (index < 0 || index >= int32(loopers.size()))
		return nullptr;
	return loopers[size_t(index)];
}
