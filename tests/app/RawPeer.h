// A peer that speaks to a receiver's roster socket byte by byte, as no program
// of the suite would: to send half a message, garbage, or nothing at all.
// WithLength (from the message files) frames the bytes it sends.
#pragma once

#include <cerrno>
#include <string>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/app/MessageWire.h"
#include "tests/common/MessageFiles.h"

// A connection to the socket at `path`, whose reads give up after 5 s; -1
// when it cannot connect.
inline int ConnectRaw(const std::string& path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_un address{};
	unsigned length = 0;
	MessageWire::MakeAddress(path, &address, &length);
	if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
		close(fd);
		return -1;
	}
	timeval wait{5, 0};
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
	return fd;
}

// True when the receiver closed the connection without a receipt.
inline bool ClosedWithoutReceipt(int fd)
{
	char byte = 0;
	ssize_t got = recv(fd, &byte, 1, 0);
	return got == 0 || (got < 0 && errno == ECONNRESET);
}
