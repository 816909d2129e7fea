// The roster inside one program: registering, the folder's safety checks,
// stale entries, and what the receiver does with peers it must not trust.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/app/BApplication.h"
#include "platform/app/BRoster.h"
#include "platform/app/MessageWire.h"
#include "platform/app/RosterFolder.h"
#include "platform/app/RosterListener.h"
#include "tests/app/RawPeer.h"
#include "tests/common/EventLoop.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"

namespace {

// Runs a real application against a private roster folder and checks what it registers, which
// folders it refuses, which entries it clears away and how its socket treats odd peers. The peers
// are raw connections made by the test, which block in recv on the main thread; receipts must
// therefore come without the event loop. A message is counted only once the loop is pumped, so
// tests take the receipt first and wait for the count afterwards. Each test sets up its private
// folders before the application that registers in them.
const char* kSignature = "application/x-QV.Test.Roster";
enum
{
	kMsgProbe = 'prob'
};

class CountingApplication : public BApplication
{
public:
	CountingApplication() : BApplication(kSignature, B_MULTIPLE_LAUNCH | B_ARGV_ONLY) {}
	void MessageReceived(BMessage* message) override
	{
		// Only probes count, so other messages the application gets cannot upset the expected
		// totals.
		if (message->what == kMsgProbe)
			++received;
	}
	int received = 0;
};

// A program's files are named after its process id: process 4242 has 4242.sock here, beside
// 4242.info.
std::string OwnSocket(const PrivateUserFolders& roster)
{
	return roster.RosterFolder() + "/" + std::to_string(getpid()) + ".sock";
}

TEST(RosterTest, ProgramIsListedWithItsSignatureAndExecutable)
{
	PrivateUserFolders roster;
	CountingApplication application;
	ASSERT_EQ(application.InitCheck(), B_OK);
	ASSERT_TRUE(application.IsRegistered());

	struct stat folder
	{
	};
	ASSERT_EQ(stat(roster.RosterFolder().c_str(), &folder), 0);
	// The mask drops the file type bits, leaving the permissions: the owner and nobody else.
	EXPECT_EQ(folder.st_mode & 0777, 0700u);

	std::vector<team_id> teams;
	be_roster->GetAppList(&teams);
	EXPECT_EQ(teams, std::vector<team_id>{getpid()});
	app_info info;
	ASSERT_EQ(be_roster->GetRunningAppInfo(getpid(), &info), B_OK);
	EXPECT_STREQ(info.signature, kSignature);
	EXPECT_EQ(info.ref.directory, ExecutableFolder());
	EXPECT_EQ(be_roster->TeamFor(kSignature), getpid());
	// The private folder holds no entry for this id, whether or not such a process exists.
	EXPECT_EQ(be_roster->GetRunningAppInfo(getpid() + 100000, &info), B_BAD_TEAM_ID);

	// Its own signature is reached locally, without the socket.
	application.BLooper::Run();
	BMessenger messenger(kSignature);
	EXPECT_TRUE(messenger.IsTargetLocal());
	messenger.SendMessage(kMsgProbe);
	EXPECT_TRUE(PumpUntil([&] { return application.received == 1; }));
}

TEST(RosterTest, UnsafeFolderRegistersNothingAndSaysWhy)
{
	// Each case spoils a folder that was fine in one way, and names the words the refusal must
	// contain. Giving a folder to another user takes root, so that case is passed over otherwise.
	struct Case
	{
		const char* name;
		std::function<void(const std::string&)> spoil;
		const char* why;
		bool needsRoot;
	};
	const Case cases[] = {
	    {"open to the group", [](const std::string& f) { chmod(f.c_str(), 0750); },
	     "open to other users (mode 0750)", false},
	    {"open to everyone", [](const std::string& f) { chmod(f.c_str(), 0777); },
	     "open to other users (mode 0777)", false},
	    {"another user's", [](const std::string& f) { (void)!chown(f.c_str(), 65534, 65534); },
	     "belongs to user 65534", true},
	    {"a link to a private folder",
	     [](const std::string& f) {
		     // The target is private and owned by this user, so the link itself is the only ground
		     // for refusal. The real folder must go first to free its name.
		     std::string target = f + "-target";
		     mkdir(target.c_str(), 0700);
		     rmdir(f.c_str());
		     (void)!symlink(target.c_str(), f.c_str());
	     },
	     "not a directory", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		if (c.needsRoot && geteuid() != 0)
			continue;
		PrivateUserFolders roster;
		// Made beforehand with the right mode, so that the application finds it existing and spoil
		// adds the only fault.
		mkdir(roster.RosterFolder().c_str(), 0700);
		c.spoil(roster.RosterFolder());
		// Capturing starts before the constructor, because that is where registering fails and the
		// reason is printed.
		testing::internal::CaptureStderr();
		{
			CountingApplication application;
			std::string errors = testing::internal::GetCapturedStderr();
			EXPECT_EQ(application.InitCheck(), B_NOT_ALLOWED);
			EXPECT_FALSE(application.IsRegistered());
			EXPECT_NE(errors.find("not registered"), std::string::npos) << errors;
			EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
			EXPECT_NE(application.WhyNotRegistered().find(c.why), std::string::npos);
			EXPECT_FALSE(Exists(OwnSocket(roster)));
			// Nor does it talk to what is in there.
			std::vector<team_id> teams;
			be_roster->GetAppList(&teams);
			EXPECT_TRUE(teams.empty());
		}
		// Only the link case made this folder; for the others the call fails without effect.
		rmdir((roster.RosterFolder() + "-target").c_str());
	}
}

// Gives a live process id that does nothing. The caller has to kill and reap it, since pause does
// not end by itself.
pid_t StartPausedChild()
{
	pid_t child = fork();
	if (child == 0) {
		pause();
		_exit(0);
	}
	return child;
}

// A socket file as a crashed program leaves it: bound once, nobody accepting.
void LeaveDeadSocket(const std::string& path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_un address{};
	unsigned length = 0;
	MessageWire::MakeAddress(path, &address, &length);
	EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0) << path;
	// Closing does not remove the file that bind made. As listen was never called, connecting to
	// it is refused.
	close(fd);
}

TEST(RosterTest, StaleEntriesAreSkippedAndRemoved)
{
	PrivateUserFolders roster;
	CountingApplication application;
	ASSERT_TRUE(application.IsRegistered());

	// A program that died; a live process whose id was reused since; and a
	// crashed program that lingers unreaped, its start time still right.
	pid_t dead = fork();
	if (dead == 0)
		_exit(0);
	// Reaping the child frees its id, so no process stands behind this entry any more.
	waitpid(dead, nullptr, 0);
	pid_t reused = StartPausedChild();
	pid_t lingering = StartPausedChild();
	for (pid_t pid : {dead, reused, lingering}) {
		std::string base = roster.RosterFolder() + "/" + std::to_string(pid);
		// Start time 1 does not match the reused process. The lingering one gets its true start
		// time, so only its dead socket can give it away.
		uint64 start = pid == lingering ? RosterFolder::ProcessStartTime(pid) : 1;
		FILE* file = fopen((base + ".info").c_str(), "w");
		fprintf(file,
		        "signature application/x-QV.Test.Stale\nexecutable /bin/true\nflags 0\n"
		        "start %llu\nregistered 1\n",
		        (unsigned long long)start);
		fclose(file);
		if (pid == lingering)
			LeaveDeadSocket(base + ".sock");
		else
			close(open((base + ".sock").c_str(), O_CREAT | O_WRONLY, 0600));
	}

	std::vector<team_id> teams;
	// Listing the programs is also what clears stale entries; the file checks below depend on this
	// call.
	be_roster->GetAppList(&teams);
	EXPECT_EQ(teams, std::vector<team_id>{getpid()});
	EXPECT_FALSE(be_roster->IsRunning("application/x-QV.Test.Stale"));
	for (pid_t pid : {dead, reused, lingering}) {
		std::string base = roster.RosterFolder() + "/" + std::to_string(pid);
		EXPECT_FALSE(Exists(base + ".info")) << pid;
		EXPECT_FALSE(Exists(base + ".sock")) << pid;
	}
	// The dead child was already reaped above, so only the two paused ones are left.
	for (pid_t pid : {reused, lingering}) {
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}
}

TEST(RosterTest, PeerSendingWhatIsNotAMessageIsDisconnectedAndTheProgramGoesOn)
{
	PrivateUserFolders roster;
	CountingApplication application;
	ASSERT_TRUE(application.IsRegistered());
	// BLooper's Run returns and leaves the pumping to the test, while BApplication's would stay in
	// its loop until a quit request.
	application.BLooper::Run();

	BMessage probe(kMsgProbe);
	std::string flat = FlatBytes(probe);
	std::string corrupt = flat;
	// The XOR flips four bits of one byte, so the content surely differs while the length stays
	// right.
	corrupt[4] ^= 0x55;
	struct Case
	{
		const char* name;
		std::string bytes;
	};
	// The first two cases announce their true length, so only the content is wrong. The one over 1
	// GiB sends far fewer bytes than it announces and has to be refused on the length alone. In
	// the last, "junk" lands where the next message's four length bytes belong.
	const Case cases[] = {
	    {"not a flattened message", WithLength(12, "hello, world")},
	    {"a message with a broken checksum", WithLength(uint32(corrupt.size()), corrupt)},
	    {"an empty message", WithLength(0, "")},
	    {"a message over 1 GiB", WithLength(MessageWire::kMaxMessageSize + 1, flat)},
	    {"a message and then garbage", WithLength(uint32(flat.size()), flat) + "junk"},
	};
	// A running total over all cases: one proper message for each of the five, and one more for
	// the message before the garbage, which makes 6.
	int expected = 0;
	testing::internal::CaptureStderr();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		int fd = ConnectRaw(OwnSocket(roster));
		ASSERT_GE(fd, 0);
		ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), ssize_t(c.bytes.size()));
		char receipt = 0;
		// Picks out the garbage case. With a flat message of N bytes it is N + 8 long, while the
		// corrupt and oversized ones are N + 4 and fail the size test.
		if (c.bytes.size() > flat.size() + 4 && c.bytes.compare(4, flat.size(), flat) == 0) {
			// The whole message before the garbage is taken.
			ASSERT_EQ(recv(fd, &receipt, 1, 0), 1);
			++expected;
		}
		// The receipt, if there was one, has been read above, so anything but a closed connection
		// here is a failure.
		EXPECT_TRUE(ClosedWithoutReceipt(fd));
		close(fd);
		// The program still takes a proper message.
		ASSERT_EQ(MessageWire::Send(OwnSocket(roster), probe, 5'000'000), B_OK);
		++expected;
		EXPECT_TRUE(PumpUntil([&] { return application.received == expected; }));
	}
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_NE(errors.find("not a message"), std::string::npos) << errors;
	EXPECT_NE(errors.find("over 1 GiB"), std::string::npos) << errors;
}

TEST(RosterTest, IdlePeersNeverKeepASenderOut)
{
	PrivateUserFolders roster;
	CountingApplication application;
	ASSERT_TRUE(application.IsRegistered());
	application.BLooper::Run();

	// More silent connections than the receiver keeps open.
	std::vector<int> idle;
	// All the connections stay open until the end, so the receiver has to make room while they are
	// still there.
	for (int index = 0; index < 300; ++index) {
		int fd = ConnectRaw(OwnSocket(roster));
		ASSERT_GE(fd, 0) << index;
		idle.push_back(fd);
	}
	BMessage probe(kMsgProbe);
	EXPECT_EQ(MessageWire::Send(OwnSocket(roster), probe, 5'000'000), B_OK);
	EXPECT_TRUE(PumpUntil([&] { return application.received == 1; }));
	for (int fd : idle)
		close(fd);
}

TEST(RosterTest, PeerThatStopsSendingIsDroppedAndOneThatTricklesIsNot)
{
	PrivateUserFolders roster;
	// In microseconds, so 0.3 s. It is set before the application exists, so that the timeout
	// holds from the first connection.
	RosterListener::SetIdleTimeout(300'000);
	CountingApplication application;
	ASSERT_TRUE(application.IsRegistered());
	application.BLooper::Run();

	BMessage probe(kMsgProbe);
	// Makes the message long enough: at 8 bytes every 100 ms it takes more than 48 bytes to pass
	// the 600 ms asked for below.
	probe.AddString("padding", std::string(40, 'p').c_str());
	std::string bytes = WithLength(uint32(FlatBytes(probe).size()), FlatBytes(probe));
	testing::internal::CaptureStderr();
	int silent = ConnectRaw(OwnSocket(roster));
	int stalled = ConnectRaw(OwnSocket(roster));
	int trickling = ConnectRaw(OwnSocket(roster));
	ASSERT_TRUE(silent >= 0 && stalled >= 0 && trickling >= 0);
	// Ten bytes are the four of the length and six of the message, so this peer stops in the
	// middle of one.
	ASSERT_EQ(send(stalled, bytes.data(), 10, MSG_NOSIGNAL), 10);
	bigtime_t start = system_time();
	// Each pause is 100 ms, well below the timeout, though the whole takes more than twice as long
	// as it. Only a timeout that starts again with new bytes lets this peer through.
	for (size_t sent = 0; sent < bytes.size(); sent += 8) {
		size_t chunk = std::min<size_t>(8, bytes.size() - sent);
		ASSERT_EQ(send(trickling, bytes.data() + sent, chunk, MSG_NOSIGNAL), ssize_t(chunk));
		snooze(100'000);
	}
	ASSERT_GT(system_time() - start, 600'000) << "the trickle outlasts the timeout";
	char receipt = 0;
	EXPECT_EQ(recv(trickling, &receipt, 1, 0), 1) << "a peer that keeps sending was dropped";
	EXPECT_TRUE(ClosedWithoutReceipt(silent));
	EXPECT_TRUE(ClosedWithoutReceipt(stalled));
	EXPECT_TRUE(PumpUntil([&] { return application.received == 1; }));
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_NE(errors.find("sent nothing for 0.3 s in the middle of a message"), std::string::npos)
	    << errors;
	// One line in all: the stalled peer is reported, the one that never began a message is not.
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "the silent peer goes quietly";
	for (int fd : {silent, stalled, trickling})
		close(fd);
	// The setting belongs to the process and not to this application, so it must not stay at 0.3 s
	// for later tests.
	RosterListener::SetIdleTimeout(0);
}

TEST(RosterTest, ConnectionFromAnotherUserIsClosedUnread)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to connect as another user";
	PrivateUserFolders roster;
	CountingApplication application;
	ASSERT_TRUE(application.IsRegistered());
	application.BLooper::Run();

	// The other user reaches the socket through a descriptor opened for it,
	// since the folder itself stays closed to it.
	std::string socketPath = OwnSocket(roster);
	// Connecting to a socket file needs write permission on it, which the other user would
	// otherwise lack.
	chmod(socketPath.c_str(), 0666);
	// O_PATH refers to the file without opening it, as a socket cannot be opened with open. The
	// child inherits the descriptor; close-on-exec does not matter, since it never calls exec.
	int pathFd = open(socketPath.c_str(), O_PATH | O_CLOEXEC);
	ASSERT_GE(pathFd, 0);
	int report[2];
	ASSERT_EQ(pipe(report), 0);
	testing::internal::CaptureStderr();
	pid_t child = fork();
	if (child == 0) {
		// The group has to change first, because after setuid the child may no longer change it.
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(2);
		char viaFd[64];
		snprintf(viaFd, sizeof(viaFd), "/proc/self/fd/%d", pathFd);
		int fd = ConnectRaw(viaFd);
		if (fd < 0)
			_exit(3);
		BMessage probe(kMsgProbe);
		std::string bytes = WithLength(uint32(FlatBytes(probe).size()), FlatBytes(probe));
		(void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
		// The child reports through its exit code: 0 for closed without a receipt, 2 when it could
		// not change user, 3 when it could not connect, 4 for any other outcome.
		_exit(ClosedWithoutReceipt(fd) ? 0 : 4);
	}
	int status = WaitForExit(child, 10);
	close(pathFd);
	std::string errors = testing::internal::GetCapturedStderr();
	ASSERT_TRUE(WIFEXITED(status));
	if (WEXITSTATUS(status) == 3)
		GTEST_SKIP() << "the kernel would not connect through the descriptor";
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's message got a receipt";
	EXPECT_NE(errors.find("from user 65534 unread"), std::string::npos) << errors;
	// Lets a message that was wrongly accepted reach the application, so that a count of 0 does
	// not just mean it was still queued.
	QCoreApplication::processEvents();
	EXPECT_EQ(application.received, 0);
}

// A send that runs out of time is one of two things, never both: withdrawn
// when the receiver never read far enough to have the whole message (it can
// only ever see a part of it), or late when it had every byte but sent no
// receipt.
TEST(RosterTest, ASendOutOfTimeIsWithdrawnOrLateNeverBoth)
{
	TempFolder folder;
	const std::string path = folder / "peer.sock";
	int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_un address{};
	unsigned length = 0;
	ASSERT_TRUE(MessageWire::MakeAddress(path, &address, &length));
	ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
	ASSERT_EQ(listen(listener, 8), 0);
	BMessage probe(kMsgProbe);
	probe.AddString("text", "one message");
	const size_t whole = FlatBytes(probe).size() + 4;

	// Accepted, never read: the receiver's buffer holds all but the last byte.
	EXPECT_EQ(MessageWire::Send(path, probe, 200'000), B_TIMED_OUT);
	int unread = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
	ASSERT_GE(unread, 0);
	std::string got;
	char buffer[4096];
	for (ssize_t n; (n = recv(unread, buffer, sizeof(buffer), 0)) > 0;)
		got.append(buffer, size_t(n));
	EXPECT_EQ(got.size(), whole - 1) << "the receiver was left the whole message";
	close(unread);

	// Read to the end, no receipt: it had the message, and was late.
	std::thread reader([&] {
		int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
		size_t read = 0;
		for (ssize_t n; read < whole && (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
			read += size_t(n);
		char byte;
		while (recv(fd, &byte, 1, 0) > 0) {
		}
		close(fd);
	});
	EXPECT_EQ(MessageWire::Send(path, probe, 300'000), B_DELIVERED_LATE);
	reader.join();
	close(listener);
}

} // namespace
