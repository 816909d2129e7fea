// MessageWire: the sending side, on a non-blocking socket with one deadline
// for connecting, writing and the receipt.
#include "platform/app/MessageWire.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/support/BDataIO.h"

namespace {

// Sends one flattened message over a Unix stream socket and waits for the receipt. Send builds the
// whole frame first, then connects, checks who is listening, writes and reads the receipt,
// stopping at the first step that fails and closing the socket either way. One Deadline is passed
// through the steps, so time spent in one shortens what is left for the next. The socket is
// non-blocking: writing and reading try first and poll only when the kernel reports EAGAIN.
class Deadline
{
public:
	explicit Deadline(bigtime_t timeout)
	    : fEnd(timeout == B_INFINITE_TIMEOUT ? -1 : system_time() + timeout)
	{
	}
	// Milliseconds for poll: -1 for ever, 0 when passed.
	int PollTimeout() const
	{
		if (fEnd < 0)
			return -1;
		bigtime_t left = fEnd - system_time();
		// Rounds up, so that a remainder under a millisecond does not become 0 and make poll
		// return at once: 1500 microseconds left give 2 milliseconds.
		return left <= 0 ? 0 : int((left + 999) / 1000);
	}
	bool Passed() const { return fEnd >= 0 && system_time() >= fEnd; }

private:
	bigtime_t fEnd;
};

// Waits for `events` on `fd`; B_OK, B_TIMED_OUT, or B_BAD_PORT_ID on a hang-up.
status_t WaitFor(int fd, short events, const Deadline& deadline)
{
	for (;;) {
		pollfd entry{fd, events, 0};
		int ready = poll(&entry, 1, deadline.PollTimeout());
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready < 0)
			return B_IO_ERROR;
		if (ready == 0)
			return B_TIMED_OUT;
		// The wanted event is tested before a hang-up, so a receipt that arrives together with the
		// peer's close is still read.
		if ((entry.revents & events) != 0)
			return B_OK;
		return B_BAD_PORT_ID;
	}
}

status_t Connect(int fd, const std::string& path, const Deadline& deadline)
{
	sockaddr_un address{};
	unsigned length = 0;
	if (!MessageWire::MakeAddress(path, &address, &length))
		return B_BAD_VALUE;
	// A listener whose backlog is full refuses with EAGAIN; it is retried
	// until the deadline.
	for (;;) {
		if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
			return B_OK;
		if (errno == EINTR)
			continue;
		if (errno != EAGAIN)
			return B_BAD_PORT_ID;
		// Never true for an infinite timeout, in which case the retries go on until the listener
		// takes the connection or fails otherwise.
		if (deadline.Passed())
			return B_TIMED_OUT;
		usleep(1000);
	}
}

status_t CheckListener(int fd)
{
	ucred peer{};
	socklen_t length = sizeof(peer);
	// Asks the kernel for the peer's credentials. Send does this before writing, so no part of the
	// message goes to a listener under another user.
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
		return B_PERMISSION_DENIED;
	return peer.uid == geteuid() ? B_OK : B_PERMISSION_DENIED;
}

status_t WriteAll(int fd, const char* data, size_t size, const Deadline& deadline)
{
	while (size > 0) {
		// MSG_NOSIGNAL makes a closed peer show up as an error return instead of a SIGPIPE that
		// could end this process. A partial write advances `data` and the loop sends the rest.
		ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
		if (written > 0) {
			data += written;
			size -= size_t(written);
			continue;
		}
		if (written < 0 && errno == EINTR)
			continue;
		if (written < 0 && errno != EAGAIN)
			return B_BAD_PORT_ID;
		if (status_t status = WaitFor(fd, POLLOUT, deadline); status != B_OK)
			return status;
	}
	return B_OK;
}

// Waits until the receiver has read every byte written so far: it is alive
// and reading. B_OK, or B_TIMED_OUT with bytes still unread.
status_t WaitUntilRead(int fd, const Deadline& deadline)
{
	// Nothing wakes a sender when its bytes are read: the queue is looked at
	// again and again, giving way to the receiver at first (a running one
	// reads at once), then sleeping longer and longer.
	bigtime_t pause = 20;
	for (int turn = 0;; ++turn) {
		int unread = 0;
		if (ioctl(fd, SIOCOUTQ, &unread) != 0)
			return B_BAD_PORT_ID;
		if (unread == 0)
			return B_OK;
		if (deadline.Passed())
			return B_TIMED_OUT;
		if (turn < 50) {
			sched_yield();
			continue;
		}
		snooze(pause);
		pause = std::min<bigtime_t>(pause * 2, 1000);
	}
}

status_t ReadReceipt(int fd, const Deadline& deadline)
{
	for (;;) {
		char receipt = 0;
		ssize_t got = recv(fd, &receipt, 1, 0);
		if (got == 1)
			return receipt == MessageWire::kReceipt ? B_OK : B_ERROR;
		// The peer closed the connection without a receipt.
		if (got == 0)
			return B_BAD_PORT_ID;
		if (errno == EINTR)
			continue;
		if (errno != EAGAIN)
			return B_BAD_PORT_ID;
		if (status_t status = WaitFor(fd, POLLIN, deadline); status != B_OK)
			return status;
	}
}

// The length and the flattened message, written onto the socket as they are
// flattened: the message's own bytes go out with no copy of the whole made
// first. The very last byte is kept back for Finish.
class WireStream : public BDataIO
{
public:
	WireStream(int fd, size_t total, const Deadline& deadline)
	    : fFD(fd), fTotal(total), fDeadline(deadline)
	{
	}

	ssize_t Read(void*, size_t) override { return B_NOT_ALLOWED; }
	ssize_t Write(const void* buffer, size_t size) override
	{
		if (fStatus != B_OK)
			return fStatus;
		if (size > fTotal - fWritten)
			return fStatus = B_BAD_VALUE;
		const char* bytes = static_cast<const char*>(buffer);
		size_t now = size;
		if (size > 0 && fWritten + size == fTotal) {
			fLast = bytes[size - 1];
			now--;
		}
		fStatus = WriteAll(fFD, bytes, now, fDeadline);
		if (fStatus != B_OK)
			return fStatus;
		fWritten += size;
		return ssize_t(size);
	}

	// Once every byte but the last is written and the receiver has read them
	// all, the last. B_OK, or the first failure.
	status_t Finish()
	{
		if (fStatus == B_OK && fWritten != fTotal)
			fStatus = B_ERROR;
		if (fStatus == B_OK)
			fStatus = WaitUntilRead(fFD, fDeadline);
		if (fStatus == B_OK)
			fStatus = WriteAll(fFD, &fLast, 1, fDeadline);
		return fStatus;
	}

private:
	int fFD;
	size_t fTotal;
	size_t fWritten = 0;
	const Deadline& fDeadline;
	char fLast = 0;
	status_t fStatus = B_OK;
};

} // namespace

bool MessageWire::MakeAddress(const std::string& path, void* address, unsigned* length)
{
	sockaddr_un* unixAddress = static_cast<sockaddr_un*>(address);
	// The terminating zero must fit too, so a path exactly as long as sun_path is refused.
	if (path.size() >= sizeof(unixAddress->sun_path))
		return false;
	memset(unixAddress, 0, sizeof(*unixAddress));
	unixAddress->sun_family = AF_UNIX;
	memcpy(unixAddress->sun_path, path.c_str(), path.size() + 1);
	*length = unsigned(offsetof(sockaddr_un, sun_path) + path.size() + 1);
	return true;
}

bool MessageWire::IsAccepting(const std::string& path)
{
	sockaddr_un address{};
	unsigned length = 0;
	if (!MakeAddress(path, &address, &length))
		return false;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return false;
	int result;
	do
		result = connect(fd, reinterpret_cast<sockaddr*>(&address), length);
	while (result != 0 && errno == EINTR);
	// EAGAIN means a listener exists but its queue is full, which still counts as alive.
	bool accepting = result == 0 || errno == EAGAIN;
	close(fd);
	return accepting;
}

status_t MessageWire::Send(const std::string& path, const BMessage& message, bigtime_t timeout)
{
	ssize_t flatSize = message.FlattenedSize();
	if (flatSize < 0)
		return B_BAD_VALUE;
	if (uint64(flatSize) > kMaxMessageSize)
		return B_MESSAGE_TOO_BIG;
	Deadline deadline(timeout);
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return B_IO_ERROR;
	status_t status = Connect(fd, path, deadline);
	if (status == B_OK)
		status = CheckListener(fd);
	// The last byte goes only once the receiver has read all the others, so
	// a receiver that stops (or stalls) before then never holds the whole
	// message: closing the connection withdraws it, and the receiver discards
	// the part it gets. Once the last byte has gone the message is the
	// receiver's, and a receipt that does not come in time makes it late.
	if (status == B_OK) {
		char length[4];
		for (int shift = 0; shift < 4; ++shift)
			length[shift] = char(uint32(flatSize) >> (shift * 8));
		WireStream wire(fd, size_t(flatSize) + 4, deadline);
		status = wire.WriteExactly(length, sizeof(length));
		if (status == B_OK)
			status = message.Flatten(&wire);
		if (status == B_OK)
			status = wire.Finish();
	}
	if (status == B_OK) {
		status = ReadReceipt(fd, deadline);
		if (status == B_TIMED_OUT)
			status = B_DELIVERED_LATE;
	}
	close(fd);
	return status;
}
