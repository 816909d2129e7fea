// Loopers, handlers and the application on the Qt event loop: posting copies,
// order, detaching, no re-entry during a nested loop, the lock, quitting.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/app/BApplication.h"
#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"
#include "platform/app/LooperLock.h"
#include "tests/common/EventLoop.h"
#include "tests/common/PrivateUserFolders.h"

namespace {

// Character codes pack into an int, so they compare directly with the uint32 `what`. They must
// differ from each other and from 'endN', which the recorder logs itself.
enum
{
	kMsgFirst = 'fst1',
	kMsgSecond = 'snd2',
	kMsgNested = 'nest',
	kMsgOther = 'othr'
};

// Records the codes it receives and the "n" field of each message.
class RecordingLooper : public BLooper
{
public:
	// Both pointers are borrowed and written to later, so the log and the flag must outlive the
	// looper. Without a flag the deletion goes unrecorded.
	explicit RecordingLooper(std::vector<uint32>* log, bool* deleted = nullptr)
	    : BLooper("recorder"), fLog(log), fDeleted(deleted)
	{
	}
	// The flag lets a test learn of the deletion without touching the looper, whose pointer is
	// dangling by then.
	~RecordingLooper() override
	{
		if (fDeleted != nullptr)
			*fDeleted = true;
	}

	void MessageReceived(BMessage* message) override
	{
		// The code is logged before the nested loop and the hook run, so an entry means that
		// handling began, not that it ended.
		fLog->push_back(message->what);
		if (message->what == kMsgNested) {
			// A modal alert's nested loop, as the interface kit runs one.
			QEventLoop nested;
			// Long enough for the message posted after 10 ms in the nested-loop test to arrive
			// while this loop still runs.
			QTimer::singleShot(60, &nested, &QEventLoop::quit);
			nested.exec();
			// Marks the return from the nested loop; anything logged between kMsgNested and this
			// code was handled re-entrantly.
			fLog->push_back('endN');
		}
		if (Hook)
			Hook(message);
	}
	bool QuitRequested() override { return AllowQuit; }

	std::function<void(BMessage*)> Hook;
	bool AllowQuit = true;

private:
	std::vector<uint32>* fLog;
	bool* fDeleted;
};

class LooperTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Qt allows a single application object at a time, so one is made only when none exists;
		// the fixture owns just the one it made.
		if (QCoreApplication::instance() == nullptr)
			fQt = std::make_unique<QCoreApplication>(fArgc, fArgv);
	}

	std::vector<uint32> fLog;

private:
	// QCoreApplication keeps a reference to argc and uses argv for as long as it lives. These
	// members therefore stand before fQt, which is destroyed first.
	int fArgc = 1;
	char fName[8] = "looper";
	char* fArgv[2] = {fName, nullptr};
	std::unique_ptr<QCoreApplication> fQt;
};

TEST_F(LooperTest, PostingCopiesTheMessageAndKeepsTheOrder)
{
	// Allocated with new because a looper deletes itself when it quits; a local or a smart pointer
	// would free it a second time.
	auto* looper = new RecordingLooper(&fLog);
	std::vector<int32> seen;
	looper->Hook = [&](BMessage* message) { seen.push_back(message->FindInt32("n", 0)); };
	BMessage message(kMsgFirst);
	message.AddInt32("n", 1);
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	// The one message is changed after each post. A queue that kept the pointer would deliver n =
	// 3 twice under kMsgSecond, instead of 1 and then 2.
	message.ReplaceInt32("n", 2);
	message.what = kMsgSecond;
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	message.ReplaceInt32("n", 3);
	// Nothing is dispatched before the looper runs.
	QCoreApplication::processEvents();
	EXPECT_TRUE(fLog.empty());

	looper->Run();
	ASSERT_TRUE(PumpUntil([&] { return fLog.size() == 2; }));
	EXPECT_EQ(fLog, (std::vector<uint32>{kMsgFirst, kMsgSecond}));
	EXPECT_EQ(seen, (std::vector<int32>{1, 2}));
	// Quit is called with the lock held, and the pointer must not be used after it.
	looper->Lock();
	looper->Quit();
}

TEST_F(LooperTest, DetachedMessageOutlivesItsDispatch)
{
	auto* looper = new RecordingLooper(&fLog);
	std::unique_ptr<BMessage> kept;
	looper->Hook = [&](BMessage* message) {
		EXPECT_EQ(looper->CurrentMessage(), message);
		// Detaching passes ownership to the caller, so `kept` has to free the message. The second
		// call yields null, which keeps it from getting two owners.
		kept.reset(looper->DetachCurrentMessage());
		EXPECT_EQ(looper->DetachCurrentMessage(), nullptr) << "detached twice";
	};
	BMessage message(kMsgFirst);
	message.AddString("text", "kept");
	looper->PostMessage(&message);
	looper->Run();
	ASSERT_TRUE(PumpUntil([&] { return kept != nullptr; }));
	EXPECT_EQ(looper->CurrentMessage(), nullptr);
	EXPECT_STREQ(kept->FindString("text"), "kept");
	looper->Lock();
	looper->Quit();
}

TEST_F(LooperTest, HandlerRunningANestedLoopIsNotReentered)
{
	auto* busy = new RecordingLooper(&fLog);
	std::vector<uint32> otherLog;
	auto* other = new RecordingLooper(&otherLog);
	busy->Run();
	other->Run();
	busy->PostMessage(kMsgNested);
	// Both arrive while the nested loop runs: the other looper's message is
	// handled in it, the busy looper's waits for its handler to return.
	QTimer::singleShot(10, [&] {
		// Posted about 10 ms into the 60 ms nested loop. Re-entry would log nest, snd2, endN; the
		// expected order has endN before snd2.
		busy->PostMessage(kMsgSecond);
		other->PostMessage(kMsgOther);
	});
	ASSERT_TRUE(PumpUntil([&] { return fLog.size() == 3; }));
	EXPECT_EQ(fLog, (std::vector<uint32>{kMsgNested, 'endN', kMsgSecond}));
	EXPECT_EQ(otherLog, (std::vector<uint32>{kMsgOther}));
	busy->Lock();
	busy->Quit();
	other->Lock();
	other->Quit();
}

TEST_F(LooperTest, LockIsRecursiveAndKeepsOtherThreadsOut)
{
	auto* looper = new RecordingLooper(&fLog);
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(looper->CountLocks(), 2);

	std::atomic<bool> otherHolds{false};
	std::atomic<bool> otherSawItUnlocked{false};
	std::thread other([&] {
		// Asked before this thread takes the lock, so the answer is false even while the main
		// thread holds it.
		otherSawItUnlocked = !looper->IsLocked();
		looper->Lock();
		otherHolds = true;
		looper->Unlock();
	});
	// Gives the other thread time to reach Lock and block there. A slow start cannot make the next
	// check fail, since the lock is still held.
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_FALSE(otherHolds) << "another thread got in while the lock was held";
	looper->Unlock();
	// Two locks need two unlocks: the count has gone from 2 to 1, so the other thread must still
	// wait.
	EXPECT_FALSE(otherHolds);
	looper->Unlock();
	other.join();
	EXPECT_TRUE(otherHolds);
	EXPECT_TRUE(otherSawItUnlocked) << "IsLocked is true only for the holding thread";
	looper->Lock();
	looper->Quit();
}

// The scoped lock gives the lock back at the end of its scope, early when
// asked and once only; no looper counts as locked.
TEST_F(LooperTest, AScopedLockHoldsTheLooperForItsScope)
{
	auto* looper = new RecordingLooper(&fLog);
	{
		LooperLock lock(looper);
		EXPECT_TRUE(lock.IsLocked());
		EXPECT_EQ(looper->CountLocks(), 1);
		{
			LooperLock inner(looper);
			EXPECT_EQ(looper->CountLocks(), 2);
		}
		EXPECT_EQ(looper->CountLocks(), 1);
		// The count drops to 0 here, and the destructor must not unlock again; the check after the
		// block would notice a change.
		lock.Unlock();
		EXPECT_FALSE(lock.IsLocked());
		EXPECT_EQ(looper->CountLocks(), 0);
	}
	EXPECT_EQ(looper->CountLocks(), 0);
	LooperLock none(nullptr);
	EXPECT_TRUE(none.IsLocked());
	looper->Lock();
	looper->Quit();
}

TEST_F(LooperTest, QuitFromItsOwnHandlerDeletesAfterTheHandlerReturns)
{
	bool deleted = false;
	auto* looper = new RecordingLooper(&fLog, &deleted);
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());
	// The hook is a member of the looper, so deleting the looper inside Quit would destroy the
	// very function that is running.
	looper->Hook = [&](BMessage*) {
		looper->Lock();
		looper->Quit();
		EXPECT_FALSE(deleted) << "deleted while its handler still ran";
	};
	looper->Run();
	looper->PostMessage(kMsgFirst);
	// Already queued when the first handler calls Quit, so it must be dropped rather than
	// dispatched.
	looper->PostMessage(kMsgSecond);
	ASSERT_TRUE(PumpUntil([&] { return deleted; }));
	EXPECT_EQ(fLog, (std::vector<uint32>{kMsgFirst})) << "a message ran after Quit";
	// The messenger outlives its target and has to notice that it is gone: it turns invalid and
	// sending reports an error.
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(kMsgFirst), B_BAD_PORT_ID);
}

TEST_F(LooperTest, QuitRequestDecidesWhetherTheLooperGoes)
{
	bool deleted = false;
	auto* looper = new RecordingLooper(&fLog, &deleted);
	looper->AllowQuit = false;
	looper->Run();
	looper->PostMessage(B_QUIT_REQUESTED);
	// Queued behind the quit request, so its arrival shows that the request was refused and the
	// looper still takes messages.
	looper->PostMessage(kMsgFirst);
	ASSERT_TRUE(PumpUntil([&] { return fLog.size() == 1; }));
	EXPECT_FALSE(deleted);
	looper->AllowQuit = true;
	looper->PostMessage(B_QUIT_REQUESTED);
	// An accepted request deletes the looper, so no Lock and Quit follow here.
	EXPECT_TRUE(PumpUntil([&] { return deleted; }));
}

TEST_F(LooperTest, MessengerReachesAHandlerOnlyWhileItBelongsToTheLooper)
{
	auto* looper = new RecordingLooper(&fLog);
	looper->Run();
	// This handler lives on the stack, so it must leave the looper before the function ends.
	struct Counter : BHandler
	{
		int count = 0;
		void MessageReceived(BMessage*) override { ++count; }
	} handler;
	looper->AddHandler(&handler);
	BMessenger messenger(&handler);
	ASSERT_TRUE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage(kMsgFirst), B_OK);
	ASSERT_TRUE(PumpUntil([&] { return handler.count == 1; }));
	EXPECT_TRUE(fLog.empty()) << "the looper got its handler's message";

	looper->RemoveHandler(&handler);
	// The looper is still there but no longer owns the handler, hence a different error from the
	// one for a deleted looper.
	EXPECT_EQ(messenger.SendMessage(kMsgFirst), B_MISMATCHED_VALUES);
	status_t result = B_OK;
	BMessenger orphan(&handler, looper, &result);
	EXPECT_EQ(result, B_BAD_VALUE) << "a handler of no looper is no target";
	EXPECT_FALSE(orphan.IsValid());
	looper->Lock();
	looper->Quit();
}

// The application's start-up order and its system messages.
class ScriptedApplication : public BApplication
{
public:
	explicit ScriptedApplication(std::vector<uint32>* log)
	    : BApplication("application/x-QV.Test.Looper", B_MULTIPLE_LAUNCH | B_ARGV_ONLY), fLog(log)
	{
	}
	// Posts from inside the running application; the three messages are handled in order after
	// this returns, and the last one ends Run.
	void ReadyToRun() override
	{
		fLog->push_back(B_READY_TO_RUN);
		PostMessage(B_ABOUT_REQUESTED);
		PostMessage(kMsgFirst);
		PostMessage(B_QUIT_REQUESTED);
	}
	void AboutRequested() override { fLog->push_back(B_ABOUT_REQUESTED); }
	void MessageReceived(BMessage* message) override { fLog->push_back(message->what); }

private:
	std::vector<uint32>* fLog;
};

TEST(ApplicationTest, RunsReadyToRunThenItsMessagesUntilAQuitRequest)
{
	// Declared before the application so that it is destroyed after it.
	PrivateUserFolders roster;
	std::vector<uint32> log;
	{
		// The inner block destroys the application before be_app and its messenger are checked for
		// having been cleared.
		ScriptedApplication application(&log);
		ASSERT_EQ(be_app, &application);
		EXPECT_TRUE(be_app_messenger.IsValid());
		application.Run();
	}
	// The quit request leaves no entry because it does not reach MessageReceived.
	EXPECT_EQ(log, (std::vector<uint32>{B_READY_TO_RUN, B_ABOUT_REQUESTED, kMsgFirst}));
	EXPECT_EQ(be_app, nullptr);
	EXPECT_FALSE(be_app_messenger.IsValid());
}

TEST(ApplicationTest, QuitRequestAsksEveryWindowFirst)
{
	PrivateUserFolders roster;
	std::vector<uint32> log;
	std::vector<uint32> windowLog;
	bool windowDeleted = false;
	ScriptedApplication application(&log);
	auto* window = new RecordingLooper(&windowLog, &windowDeleted);
	window->AllowQuit = false;
	window->Run();
	// The application does not count itself among its loopers, so the window is the only one, at
	// index 0.
	EXPECT_EQ(application.CountLoopers(), 1);
	EXPECT_EQ(application.LooperAt(0), window);

	EXPECT_FALSE(application.QuitRequested()) << "a window that refuses keeps the program";
	EXPECT_FALSE(windowDeleted);
	EXPECT_FALSE(window->IsLocked()) << "the refusing window was left locked";
	window->AllowQuit = true;
	// Called directly, without Run: the window that agrees is already deleted when this returns,
	// with no event loop turn in between.
	EXPECT_TRUE(application.QuitRequested());
	EXPECT_TRUE(windowDeleted);
}

} // namespace
