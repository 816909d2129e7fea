// RosterListener: accept, check the peer, read length-prefixed messages with
// every size checked, queue them and answer the receipt.
#include "platform/app/RosterListener.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/app/AppDefs.h"
#include "platform/app/MessageWire.h"
#include "platform/support/MessageFrame.h"

namespace {

// At this number _Accept drops the connection that has gone longest without progress to make room
// for a new one.
const size_t kMaxConnections = 256;

// Zero or less stands for kIdleTimeout; see _DropStill.
std::atomic<bigtime_t> sIdleTimeout{0};
// A signal handler gets no object to work on, so the descriptor it writes to is kept here. It
// belongs to the listener that last called WatchTerminationSignals.
std::atomic<int> sSignalFd{-1};
std::atomic<bool> sQuitSignalled{false};

// Limited to lock-free style work that a handler may do: it sets a flag and writes to the eventfd.
// The flag comes first, so the thread woken by the write finds it set.
void OnTerminationSignal(int)
{
	sQuitSignalled = true;
	uint64_t one = 1;
	int fd = sSignalFd.load();
	if (fd >= 0)
		(void)!write(fd, &one, sizeof(one));
}

void Complain(const std::string& what)
{
	fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
}

} // namespace

// Held by raw pointer in fConnections and freed by _Close or the destructor. lastProgress starts
// at the time of accepting, so a peer that never sends anything runs out of time too.
struct RosterListener::Connection
{
	int fd = -1;
	MessageFrame frame;
	bigtime_t lastProgress = system_time();
};

RosterListener::RosterListener(Delivery delivery)
    : fDelivery(std::move(delivery)), fWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

// The thread must end first, since it uses the connections and descriptors released below.
RosterListener::~RosterListener()
{
	_Stop();
	int expected = fWakeFd;
	// Done before fWakeFd is closed, or a late signal could write to a descriptor number reused
	// for something else. The exchange leaves the value alone if another listener has taken over
	// the signals.
	sSignalFd.compare_exchange_strong(expected, -1);
	for (Connection* connection : fConnections) {
		close(connection->fd);
		delete connection;
	}
	if (fListenFd >= 0)
		close(fListenFd);
	if (!fPath.empty())
		unlink(fPath.c_str());
	if (fWakeFd >= 0)
		close(fWakeFd);
}

// Call this before Start: it does not wake the thread, and a poll already waiting would not
// include the new socket.
status_t RosterListener::Listen(const std::string& path)
{
	sockaddr_un address{};
	unsigned length = 0;
	if (!MessageWire::MakeAddress(path, &address, &length))
		return B_NAME_IN_USE;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return B_IO_ERROR;
	// bind fails on a path that exists, such as a socket left by a dead program that had the same
	// process id.
	unlink(path.c_str());
	if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0) {
		close(fd);
		return B_IO_ERROR;
	}
	chmod(path.c_str(), 0600);
	fListenFd = fd;
	fPath = path;
	return B_OK;
}

// Applies to all listeners in the process. A poll already under way keeps its old timeout, and the
// new value counts from the next turn of the loop.
void RosterListener::SetIdleTimeout(bigtime_t timeout)
{
	sIdleTimeout = timeout;
}

void RosterListener::Start()
{
	fThread = std::thread([this] { _Run(); });
}

void RosterListener::WatchTerminationSignals()
{
	sSignalFd = fWakeFd;
	for (int signalNumber : {SIGTERM, SIGINT}) {
		struct sigaction current
		{
		};
		sigaction(signalNumber, nullptr, &current);
		// A signal that is already handled or ignored stays as it is, for example SIGINT ignored
		// by the parent.
		if (current.sa_handler != SIG_DFL)
			continue;
		struct sigaction handler
		{
		};
		handler.sa_handler = OnTerminationSignal;
		sigemptyset(&handler.sa_mask);
		sigaction(signalNumber, &handler, nullptr);
	}
}

// Does nothing when no thread runs. fStopping is set before the write so that the woken loop sees
// it. It joins the thread, so it must not be called from a delivery, which runs on that thread.
void RosterListener::_Stop()
{
	if (!fThread.joinable())
		return;
	fStopping = true;
	uint64_t one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
	fThread.join();
}

void RosterListener::_Run()
{
	std::vector<pollfd> polled;
	std::vector<Connection*> watched;
	while (!fStopping) {
		int timeout = _DropStill();
		// A copy, so that watched[i] keeps matching polled[firstConnection + i] while fConnections
		// changes.
		watched = fConnections;
		polled.clear();
		polled.push_back({fWakeFd, POLLIN, 0});
		if (fListenFd >= 0)
			polled.push_back({fListenFd, POLLIN, 0});
		size_t firstConnection = polled.size();
		for (Connection* connection : watched)
			polled.push_back({connection->fd, POLLIN, 0});
		if (poll(polled.data(), polled.size(), timeout) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (polled[0].revents != 0) {
			// Reading resets the eventfd; otherwise poll would return at once for ever. Several
			// signals before this point yield one quit message.
			uint64_t count = 0;
			(void)!read(fWakeFd, &count, sizeof(count));
			if (sQuitSignalled.exchange(false))
				fDelivery(new BMessage(B_QUIT_REQUESTED));
		}
		std::vector<Connection*> closing;
		for (size_t index = 0; index < watched.size(); ++index) {
			if (polled[firstConnection + index].revents != 0 && !_Read(*watched[index]))
				closing.push_back(watched[index]);
		}
		for (Connection* connection : closing)
			_Close(connection);
		// Accepting last, since a full table gives up a connection for the
		// newcomer.
		if (fListenFd >= 0 && polled[1].revents != 0)
			_Accept();
	}
}

void RosterListener::_Close(Connection* connection)
{
	close(connection->fd);
	fConnections.erase(std::find(fConnections.begin(), fConnections.end(), connection));
	delete connection;
}

// Closes the connections whose time is up and returns the milliseconds until the next is due, or
// -1 to wait without limit when none is left.
int RosterListener::_DropStill()
{
	bigtime_t timeout = sIdleTimeout.load();
	if (timeout <= 0)
		timeout = kIdleTimeout;
	bigtime_t now = system_time();
	bigtime_t nextDrop = B_INFINITE_TIMEOUT;
	// Collected first, because _Close erases from the list being walked.
	std::vector<Connection*> still;
	for (Connection* connection : fConnections) {
		bigtime_t dropAt = connection->lastProgress + timeout;
		if (dropAt <= now)
			still.push_back(connection);
		else
			nextDrop = std::min(nextDrop, dropAt);
	}
	for (Connection* connection : still) {
		if (connection->frame.InsideMessage()) {
			char seconds[32];
			snprintf(seconds, sizeof(seconds), "%.1f", double(timeout) / 1e6);
			Complain(std::string("disconnected a peer that sent nothing for ") + seconds +
			         " s in the middle of a message");
		}
		_Close(connection);
	}
	if (nextDrop == B_INFINITE_TIMEOUT)
		return -1;
	// Rounded up: 1500 microseconds become 2 ms. Rounding down would wake the loop before the
	// connection is due and make it spin.
	return int((nextDrop - now + 999) / 1000);
}

// Takes waiting connections until accept4 fails, which on this non-blocking socket happens once
// the backlog is empty.
void RosterListener::_Accept()
{
	for (;;) {
		int fd = accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
		if (fd < 0)
			return;
		ucred peer{};
		socklen_t length = sizeof(peer);
		if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
			Complain("closed a connection from user " + std::to_string(peer.uid) + " unread");
			close(fd);
			continue;
		}
		if (fConnections.size() >= kMaxConnections) {
			auto stillest = std::min_element(
			    fConnections.begin(), fConnections.end(),
			    [](Connection* a, Connection* b) { return a->lastProgress < b->lastProgress; });
			_Close(*stillest);
		}
		Connection* connection = new Connection();
		connection->fd = fd;
		fConnections.push_back(connection);
	}
}

// Reads until the socket is empty; false tells _Run to close the connection. A peer that hangs up
// halfway through a message ends here, and its part is discarded with the frame.
bool RosterListener::_Read(Connection& connection)
{
	for (;;) {
		size_t room = 0;
		char* space = connection.frame.Space(&room);
		if (space == nullptr)
			return false;
		ssize_t got = recv(connection.fd, space, room, 0);
		if (got == 0)
			return false;
		if (got < 0)
			return errno == EAGAIN || errno == EINTR;
		connection.lastProgress = system_time();
		BMessage* message = nullptr;
		std::string whyNot;
		if (connection.frame.Received(size_t(got), &message, &whyNot) != B_OK) {
			Complain("disconnected a peer that sent " + whyNot);
			return false;
		}
		if (message != nullptr && !_Deliver(connection, message))
			return false;
	}
}

// The receipt follows the delivery, so a sender that gets it knows the message was handed over. If
// the sender has already gone, the send fails and the connection closes, but the message stays
// delivered.
bool RosterListener::_Deliver(Connection& connection, BMessage* message)
{
	fDelivery(message);
	char receipt = MessageWire::kReceipt;
	return send(connection.fd, &receipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}
