// Loopers fed from other threads, as the roster's listener, the set builder and
// the broadcast's senders feed them, while the GUI thread goes on changing what
// the loopers hold. Meant above all for the ThreadSanitizer build, where an
// unguarded access fails the test; every build checks that nothing is lost.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "BLooper.h"
#include "BMessenger.h"
#include "EventLoop.h"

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

} // namespace
