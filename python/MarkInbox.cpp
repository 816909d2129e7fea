// The Python process's roster entry and the marks it receives.
#include "python/MarkInbox.h"

#include <unistd.h>

#include "platform/app/RosterFolder.h"
#include "platform/app/RosterListener.h"
#include "platform/support/OS.h"
#include "services/broadcast/EDataStatus.h"
#include "services/broadcast/SuiteProtocol.h"

// Enters the process in the roster and stores the marks that arrive on the listener's thread for
// readers on other threads. The listener's callback hands each message to Take, which records it
// under fLock and wakes the callers waiting in At; Statuses reads the map Take keeps. Shared just
// creates the inbox, so Register must be called before anything arrives from the roster.
MarkInbox& MarkInbox::Shared()
{
	// Never destroyed: the module leaves the roster at the interpreter's exit
	// (Unregister), and the roster skips the entry of a process that ended
	// without.
	static MarkInbox* inbox = new MarkInbox();
	return *inbox;
}

MarkInbox::~MarkInbox()
{
	Unregister();
}

void MarkInbox::Unregister()
{
	std::unique_ptr<RosterListener> listener;
	{
		std::lock_guard<std::mutex> lock(fLock);
		listener = std::move(fListener);
		// A non-empty folder means an entry was published. Clearing it makes a second call, such
		// as the destructor's, do nothing.
		if (!fFolder.empty())
			RosterFolder::Remove(fFolder, team_id(getpid()));
		fFolder.clear();
	}
	// Its thread may be handing over a message, which takes the lock.
	listener.reset();
}

status_t MarkInbox::Register(std::string* whyNot)
{
	std::lock_guard<std::mutex> lock(fLock);
	// fListener is set last, so non-null means fully registered, and a failed attempt can be
	// repeated.
	if (fListener != nullptr)
		return B_OK;
	std::string folder;
	if (status_t status = RosterFolder::Path(&folder, whyNot); status != B_OK)
		return status;
	const team_id team = team_id(getpid());
	auto listener = std::make_unique<RosterListener>([this](BMessage* message) {
		Take(*message);
		delete message;
	});
	if (status_t status = listener->Listen(RosterFolder::SocketPath(folder, team));
	    status != B_OK) {
		*whyNot = "cannot listen in " + folder + " (" + strerror_status(status) + ")";
		return status;
	}
	RosterEntry entry;
	entry.team = team;
	entry.signature = kPythonSignature;
	entry.executable = executable_path();
	entry.flags = B_MULTIPLE_LAUNCH;
	entry.startTime = RosterFolder::ProcessStartTime(team);
	entry.registered = real_time_clock_usecs();
	// Listening and started before the entry is published, so a sender that finds the entry finds
	// a working socket too.
	listener->Start();
	if (RosterFolder::Publish(folder, entry) != B_OK) {
		*whyNot = "cannot write to " + folder;
		return B_IO_ERROR;
	}
	fListener = std::move(listener);
	fFolder = folder;
	return B_OK;
}

// Checks and copies the message before taking the lock, so a refused one changes nothing and
// readers are not held up by parsing.
bool MarkInbox::Take(const BMessage& message)
{
	SMarks marks;
	int16 status;
	if (message.what != kMsgMarks || message.FindInt16(kMarkStatusField, &status) != B_OK ||
	    message.FindInt32(kMarkColorField, &marks.color) != B_OK)
		return false;
	if (status < eDataNormal || status > eDataDeleted)
		return false;
	marks.status = status;
	int64 key;
	for (int32 i = 0; message.FindInt64(kRecordKeysField, i, &key) == B_OK; i++)
		marks.keys.push_back(key);
	std::lock_guard<std::mutex> lock(fLock);
	// Must come before the move below, which empties `marks`. Later messages overwrite a key's
	// status.
	for (int64 each : marks.keys)
		fStatus[each] = marks.status;
	// Entries are never removed, so an index keeps naming the same message for every reader.
	fReceived.push_back(std::move(marks));
	fArrived.notify_all();
	return true;
}

bool MarkInbox::At(size_t index, bigtime_t timeout, SMarks* marks)
{
	std::unique_lock<std::mutex> lock(fLock);
	// Tested before waiting and on each wake-up: a message already there returns at once, and a
	// timeout of 0 merely asks.
	auto came = [this, index] { return index < fReceived.size(); };
	if (timeout < 0)
		fArrived.wait(lock, came);
	else if (!fArrived.wait_for(lock, std::chrono::microseconds(timeout), came))
		return false;
	*marks = fReceived[index];
	return true;
}

void MarkInbox::Statuses(const int64* keys, size_t count, int32* statuses) const
{
	std::lock_guard<std::mutex> lock(fLock);
	for (size_t i = 0; i < count; i++) {
		// find rather than [], which would add an entry for each unknown key.
		auto found = fStatus.find(keys[i]);
		statuses[i] = found == fStatus.end() ? int32(eDataNormal) : found->second;
	}
}
