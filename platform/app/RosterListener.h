// RosterListener: the thread that receives other programs' messages on the
// program's roster socket and hands each to a delivery function (the
// application queues it). It also turns SIGTERM and SIGINT into a quit request.
//
// A connection from another user is closed unread. A peer whose bytes are not
// a message, or that announces one over the size limit, is disconnected; the
// program goes on, and a line on stderr says what happened. So is a peer that
// stalls inside a message; one that connects and sends nothing is dropped
// without a word. When every connection slot is taken, a new peer takes the
// slot of the one that has been still the longest, so idle peers can never
// keep a sender out.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/support/BMessage.h"

class RosterListener
{
public:
	typedef std::function<void(BMessage*)> Delivery;

	// How long a connection may go without a byte, before its first one or
	// inside a message, until it is dropped.
	static constexpr bigtime_t kIdleTimeout = 10'000'000;
	// Replaces kIdleTimeout for every listener (0 puts it back); for tests.
	static void SetIdleTimeout(bigtime_t timeout);

	explicit RosterListener(Delivery delivery);
	~RosterListener();
	RosterListener(const RosterListener&) = delete;
	RosterListener& operator=(const RosterListener&) = delete;

	// Binds and listens at `path`; call before Start.
	status_t Listen(const std::string& path);
	void Start();
	// SIGTERM and SIGINT, when nobody else handles them, become a
	// B_QUIT_REQUESTED delivery.
	void WatchTerminationSignals();

private:
	struct Connection;

	void _Run();
	void _Accept();
	void _Close(Connection* connection);
	// Drops the connections that have been still too long; the milliseconds
	// until the next one would be, for poll (-1 when none is open).
	int _DropStill();
	// False when the connection is to be closed.
	bool _Read(Connection& connection);
	// Hands a message on and answers the receipt; false when the peer left.
	bool _Deliver(Connection& connection, BMessage* message);
	void _Stop();

	Delivery fDelivery;
	int fListenFd = -1;
	int fWakeFd = -1;
	std::string fPath;
	std::vector<Connection*> fConnections;
	std::thread fThread;
	std::atomic<bool> fStopping{false};
};
