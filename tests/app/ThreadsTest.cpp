// Loopers fed from other threads, as the roster's listener, the set builder and
// the broadcast's senders feed them, while the GUI thread goes on dispatching
// and changing what the loopers hold. Meant above all for the ThreadSanitizer build, where an
// unguarded access fails the test; every build checks that nothing is lost.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/app/BApplication.h"
#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"
#include "platform/app/MessageWire.h"
#include "services/broadcast/BroadcastToClients.h"
#include "tests/common/EventLoop.h"
#include "tests/common/PrivateUserFolders.h"

namespace {

enum
{
	kMsgCount = 'cnt1'
};

// Records, per sending thread, the numbers that reached it.
class Tally : public BHandler
{
public:
	explicit Tally(size_t senders) : BHandler("tally"), fSeen(senders) {}
	void MessageReceived(BMessage* message) override
	{
		int32 sender = -1;
		int32 n = -1;
		if (message->FindInt32("sender", &sender) != B_OK || message->FindInt32("n", &n) != B_OK ||
		    sender < 0 || size_t(sender) >= fSeen.size())
			return;
		fSeen[size_t(sender)].push_back(n);
		++fCount;
	}
	size_t Count() const { return fCount; }
	const std::vector<int32>& Seen(size_t sender) const { return fSeen[sender]; }

private:
	std::vector<std::vector<int32>> fSeen;
	size_t fCount = 0;
};

class ThreadsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (QCoreApplication::instance() == nullptr)
			fQt = std::make_unique<QCoreApplication>(fArgc, fArgv);
	}

private:
	int fArgc = 1;
	char fName[8] = "threads";
	char* fArgv[2] = {fName, nullptr};
	std::unique_ptr<QCoreApplication> fQt;
};

// Messengers to a handler are used from any thread; the GUI thread meanwhile
// adds and removes other handlers of the same looper, as windows do with their
// views.
TEST_F(ThreadsTest, MessagesToAHandlerFromOtherThreadsArriveWhileHandlersComeAndGo)
{
	constexpr size_t kSenders = 4;
	constexpr int32 kEach = 300;
	auto* looper = new BLooper("threads");
	Tally tally(kSenders);
	looper->Lock();
	looper->AddHandler(&tally);
	looper->Unlock();
	looper->Run();

	BMessenger messenger(&tally);
	std::atomic<int> failures{0};
	std::vector<std::thread> senders;
	for (size_t s = 0; s < kSenders; s++) {
		senders.emplace_back([&, s] {
			for (int32 n = 0; n < kEach; n++) {
				BMessage message(kMsgCount);
				message.AddInt32("sender", int32(s));
				message.AddInt32("n", n);
				if (messenger.SendMessage(&message) != B_OK)
					++failures;
			}
		});
	}
	std::vector<std::unique_ptr<BHandler>> passing;
	bool arrived = PumpUntil([&] {
		looper->Lock();
		passing.push_back(std::make_unique<BHandler>("passing"));
		looper->AddHandler(passing.back().get());
		if (passing.size() > 8) {
			looper->RemoveHandler(passing.front().get());
			passing.erase(passing.begin());
		}
		looper->Unlock();
		return tally.Count() == kSenders * size_t(kEach);
	});
	for (std::thread& sender : senders)
		sender.join();

	EXPECT_TRUE(arrived) << tally.Count() << " of " << kSenders * size_t(kEach) << " arrived";
	EXPECT_EQ(failures.load(), 0);
	for (size_t s = 0; s < kSenders; s++) {
		const std::vector<int32>& seen = tally.Seen(s);
		bool inOrder = true;
		for (size_t i = 0; i < seen.size(); i++)
			inOrder = inOrder && seen[i] == int32(i);
		EXPECT_TRUE(inOrder) << "sender " << s << "'s messages came out of order";
	}
	looper->Lock();
	for (auto& handler : passing)
		looper->RemoveHandler(handler.get());
	looper->RemoveHandler(&tally);
	looper->Quit();
}

// The application counts each sender's messages, as Tally does.
class TallyApplication : public BApplication
{
public:
	explicit TallyApplication(size_t senders)
	    : BApplication("application/x-QV.Test.Threads", B_MULTIPLE_LAUNCH | B_ARGV_ONLY),
	      fTally(senders)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgCount)
			fTally.MessageReceived(message);
	}
	const Tally& Received() const { return fTally; }

private:
	Tally fTally;
};

BMessage Numbered(int32 sender, int32 n)
{
	BMessage message(kMsgCount);
	message.AddInt32("sender", sender);
	message.AddInt32("n", n);
	return message;
}

// Other programs' messages come in through the roster's listener thread while
// broadcasts to the program itself are posted from the broadcast's sender
// threads: all of them reach the application, each sender's in its order.
TEST_F(ThreadsTest, PeersAndBroadcastsAtOnceReachTheApplicationInTheirOrder)
{
	constexpr size_t kPeers = 3;
	constexpr int32 kEach = 40;
	PrivateUserFolders roster;
	TallyApplication application(kPeers + 1);
	ASSERT_TRUE(application.IsRegistered());
	application.BLooper::Run();
	const std::string socket = roster.RosterFolder() + "/" + std::to_string(getpid()) + ".sock";

	std::atomic<int> failures{0};
	std::vector<std::thread> peers;
	for (size_t p = 0; p < kPeers; p++) {
		peers.emplace_back([&, p] {
			for (int32 n = 0; n < kEach; n++) {
				if (MessageWire::Send(socket, Numbered(int32(p), n), 5'000'000) != B_OK)
					++failures;
			}
		});
	}
	std::thread broadcaster([&] {
		for (int32 n = 0; n < kEach; n++) {
			BMessage message = Numbered(int32(kPeers), n);
			std::vector<const BMessage*> messages = {&message};
			if (!BroadcastToClients("application/x-QV.Test.Threads", messages).empty())
				++failures;
		}
	});
	const size_t all = (kPeers + 1) * size_t(kEach);
	bool arrived = PumpUntil([&] { return application.Received().Count() == all; }, 60);
	for (std::thread& peer : peers)
		peer.join();
	broadcaster.join();

	EXPECT_TRUE(arrived) << application.Received().Count() << " of " << all << " arrived";
	EXPECT_EQ(failures.load(), 0);
	for (size_t s = 0; s <= kPeers; s++) {
		const std::vector<int32>& seen = application.Received().Seen(s);
		bool inOrder = seen.size() == size_t(kEach);
		for (size_t i = 0; inOrder && i < seen.size(); i++)
			inOrder = seen[i] == int32(i);
		EXPECT_TRUE(inOrder) << "sender " << s << "'s messages are missing or out of order";
	}
}

} // namespace
