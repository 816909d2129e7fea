// Whole programs talking through the real roster: qvsend as sender and as
// listening peer, qvtestapp as a single-launch program. Every test has a
// roster folder of its own.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "BroadcastToClients.h"
#include "BRoster.h"
#include "Clock.h"
#include "MessageFiles.h"
#include "PrivateUserFolders.h"
#include "Programs.h"
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "Waiting.h"

namespace {

const std::string kQvsend = QVSEND_PATH;

class AppE2ETest : public ::testing::Test
{
protected:
	bool IsRegistered(pid_t pid) const
	{
		app_info info;
		return be_roster->GetRunningAppInfo(pid, &info) == B_OK;
	}

	pid_t Start(const std::vector<std::string>& arguments,
	            const std::vector<std::string>& environment = {}, const std::string& folder = "")
	{
		return fChildren.Start(arguments, environment, folder);
	}

	// A listening peer, registered before this returns.
	pid_t Listen(const std::string& signature, const std::string& folder)
	{
		pid_t pid = Start({kQvsend, "--listen", signature, folder});
		EXPECT_TRUE(WaitUntil([&] { return IsRegistered(pid); })) << signature;
		return pid;
	}

	std::string Testapp() const { return ExecutableFolder() + "/qvtestapp"; }

	std::string MessageFile(uint32 what, const char* text = "x")
	{
		BMessage message(what);
		message.AddString("text", text);
		std::string path = fFiles / (std::to_string(fFileCount++) + ".msg");
		WriteMessageFile(path, message);
		return path;
	}

	// The codes of the messages in `folder`, in their files' order.
	static std::vector<uint32> Codes(const std::string& folder)
	{
		std::vector<uint32> codes;
		for (const std::string& name : FilesIn(folder)) {
			BMessage message;
			codes.push_back(ReadMessageFile(folder + "/" + name, &message) ? message.what : 0);
		}
		return codes;
	}

	static bool HasFiles(const std::string& folder, size_t count)
	{
		return FilesIn(folder).size() >= count;
	}

	PrivateUserFolders fRoster;
	TempFolder fFiles;
	ChildPrograms fChildren;
	int fFileCount = 0;
};

TEST_F(AppE2ETest, MessageCrossesBetweenProgramsWithEveryFieldIntact)
{
	TempFolder received;
	Listen("application/x-QV.E2E.Peer", received.Path());

	BMessage inner('innr');
	inner.AddString("name", "nested");
	BMessage message('QVda');
	message.AddString("text", "grüße, \"quoted\"");
	message.AddString("text", "");
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -1600);
	message.AddInt32("int32", int32(0x80000000));
	message.AddInt64("int64", INT64_MAX);
	message.AddInt64("int64", -1);
	message.AddBool("bool", true);
	message.AddFloat("float", 1.5e-30f);
	message.AddDouble("double", -2.25);
	message.AddPoint("point", BPoint(1.5f, -2.5f));
	message.AddRect("rect", BRect(0, 1, 9, 10));
	entry_ref ref("/tmp/some dir", "file.qvdist");
	message.AddRef("refs", &ref);
	message.AddMessage("qvdataset", &inner);
	message.AddMessage("qvdataset", &inner);
	const char raw[] = {0, 1, 2, 3, 'z'};
	message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw), false);
	std::string path = fFiles / "all.msg";
	ASSERT_TRUE(WriteMessageFile(path, message));

	std::string errors;
	ASSERT_EQ(RunProgram({kQvsend, "E2E.Peer", path}, &errors), 0) << errors;
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	BMessage arrived;
	ASSERT_TRUE(ReadMessageFile(received / "0001.msg", &arrived));
	EXPECT_EQ(FlatBytes(arrived), FlatBytes(message));
}

TEST_F(AppE2ETest, BroadcastReachesExactlyTheProgramsWhoseSignatureContainsThePattern)
{
	TempFolder one, two, other;
	Listen("application/x-QV.Alpha.One", one.Path());
	Listen("application/x-QV.Beta", other.Path());
	Listen("application/x-QV.Alpha.Two", two.Path());

	ASSERT_EQ(RunProgram({kQvsend, "Alpha", MessageFile('alph')}), 0);
	// The test is plain and case-sensitive: "alpha" and "QV.Alpha.Two." match nothing.
	ASSERT_EQ(RunProgram({kQvsend, "alpha", MessageFile('lowr')}), 0);
	ASSERT_EQ(RunProgram({kQvsend, "QV.Alpha.Two.", MessageFile('dotd')}), 0);
	ASSERT_EQ(RunProgram({kQvsend, "x-QV.Beta", MessageFile('beta')}), 0);

	// A receipt means the message is queued, so once the last one shows,
	// everything sent before it has been written.
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(other.Path(), 1); }));
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(one.Path(), 1) && HasFiles(two.Path(), 1); }));
	EXPECT_EQ(Codes(one.Path()), std::vector<uint32>{'alph'});
	EXPECT_EQ(Codes(two.Path()), std::vector<uint32>{'alph'});
	EXPECT_EQ(Codes(other.Path()), std::vector<uint32>{'beta'});
}

TEST_F(AppE2ETest, SeveralFilesArriveInOrderAndABadFileSendsNothing)
{
	TempFolder received;
	Listen("application/x-QV.E2E.Order", received.Path());
	ASSERT_EQ(RunProgram({kQvsend, "E2E.Order", MessageFile('one '), MessageFile('two '),
	                      MessageFile('thre')}),
	          0);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 3); }));
	EXPECT_EQ(Codes(received.Path()), (std::vector<uint32>{'one ', 'two ', 'thre'}));

	std::string garbage = fFiles / "garbage.msg";
	std::ofstream(garbage) << "not a message";
	std::string errors;
	EXPECT_EQ(RunProgram({kQvsend, "E2E.Order", MessageFile('four'), garbage}, &errors), 1);
	EXPECT_NE(errors.find("garbage.msg: not a flattened message"), std::string::npos) << errors;
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
	EXPECT_EQ(RunProgram({kQvsend, "E2E.Order", fFiles / "missing.msg"}, &errors), 1);
	EXPECT_NE(errors.find("missing.msg: cannot be read"), std::string::npos) << errors;
	ASSERT_EQ(RunProgram({kQvsend, "E2E.Order", MessageFile('last')}), 0);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 4); }));
	EXPECT_EQ(Codes(received.Path()).back(), uint32('last'))
	    << "the good file before the bad one went";
}

TEST_F(AppE2ETest, FileArgumentsArriveAsRefsReceived)
{
	TempFolder received, work;
	std::ofstream(work / "a.qvdist") << "a";
	pid_t pid =
	    Start({Testapp(), "a.qvdist", "sub/b.qvregr"},
	          {"QV_TEST_OUT=" + received.Path(), "QV_TEST_SIGNATURE=application/x-QV.E2E.Refs"},
	          work.Path());
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	BMessage refs;
	ASSERT_TRUE(ReadMessageFile(received / (std::to_string(pid) + "-0001.msg"), &refs));
	EXPECT_EQ(refs.what, uint32(B_REFS_RECEIVED));
	entry_ref first, second, none;
	ASSERT_EQ(refs.FindRef("refs", 0, &first), B_OK);
	ASSERT_EQ(refs.FindRef("refs", 1, &second), B_OK);
	EXPECT_NE(refs.FindRef("refs", 2, &none), B_OK);
	EXPECT_EQ(first.Path(), work / "a.qvdist");
	EXPECT_EQ(second.Path(), work / "sub/b.qvregr");
}

TEST_F(AppE2ETest, SingleLaunchProgramStartedTwiceGetsTheSecondStartsFilesAndStaysOne)
{
	TempFolder received;
	std::vector<std::string> environment = {"QV_TEST_OUT=" + received.Path(),
	                                        "QV_TEST_SIGNATURE=application/x-QV.E2E.Single"};
	pid_t first = Start({Testapp(), "/data/first.qvd2"}, environment);
	ASSERT_TRUE(WaitUntil([&] { return IsRegistered(first); }));
	pid_t second = Start({Testapp(), "/data/second.qvd2"}, environment);
	int status = WaitForExit(second, 15);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	fChildren.Forget(second);

	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 2); }));
	std::vector<std::string> names = FilesIn(received.Path());
	ASSERT_EQ(names.size(), 2u);
	std::vector<std::string> paths;
	for (const std::string& name : names) {
		EXPECT_EQ(name.substr(0, name.find('-')), std::to_string(first)) << name;
		BMessage refs;
		entry_ref ref;
		ASSERT_TRUE(ReadMessageFile(received / name, &refs));
		ASSERT_EQ(refs.FindRef("refs", &ref), B_OK);
		paths.push_back(ref.Path());
	}
	EXPECT_EQ(paths, (std::vector<std::string>{"/data/first.qvd2", "/data/second.qvd2"}));
	std::vector<team_id> teams;
	be_roster->GetAppList("application/x-QV.E2E.Single", &teams);
	EXPECT_EQ(teams, std::vector<team_id>{first});
}

TEST_F(AppE2ETest, TwoSingleLaunchStartsAtTheSameMomentEndAsOneInstanceWithBothMessages)
{
	for (int round = 0; round < 3; ++round) {
		SCOPED_TRACE(round);
		TempFolder received;
		std::string signature = "application/x-QV.E2E.Race" + std::to_string(round);
		std::vector<std::string> environment = {"QV_TEST_OUT=" + received.Path(),
		                                        "QV_TEST_SIGNATURE=" + signature};
		pid_t a = Start({Testapp(), "/data/a"}, environment);
		pid_t b = Start({Testapp(), "/data/b"}, environment);
		ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 2); }));
		std::vector<team_id> teams;
		be_roster->GetAppList(signature.c_str(), &teams);
		ASSERT_EQ(teams.size(), 1u);
		pid_t survivor = teams[0];
		pid_t loser = survivor == a ? b : a;
		int status = WaitForExit(loser, 15);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
		fChildren.Forget(loser);
		for (const std::string& name : FilesIn(received.Path()))
			EXPECT_EQ(name.substr(0, name.find('-')), std::to_string(survivor)) << name;
	}
}

TEST_F(AppE2ETest, LaunchStartsTheProgramNextToTheExecutableAndDeliversTheMessage)
{
	TempFolder received;
	ScopedVariable out("QV_TEST_OUT", received.Path());
	ScopedVariable signature("QV_TEST_SIGNATURE", "application/x-QV.E2E.Launched");
	BRoster::AddLaunchProgram("application/x-QV.E2E.Launched", "qvtestapp", B_SINGLE_LAUNCH);

	BMessage first('Mmrk');
	first.AddInt32("n", 1);
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("application/x-QV.E2E.Launched", &first, &team), B_OK);
	ASSERT_GT(team, 0);
	fChildren.Adopt(team);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));

	// A second launch of the running single-launch program reaches it.
	BMessage second('Mmrk');
	second.AddInt32("n", 2);
	team_id again = -1;
	ASSERT_EQ(be_roster->Launch("application/x-QV.E2E.Launched", &second, &again), B_OK);
	EXPECT_EQ(again, team);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 2); }));
	std::vector<int32> numbers;
	for (const std::string& name : FilesIn(received.Path())) {
		EXPECT_EQ(name.substr(0, name.find('-')), std::to_string(team));
		BMessage message;
		ASSERT_TRUE(ReadMessageFile(received / name, &message));
		numbers.push_back(message.FindInt32("n", 0));
	}
	EXPECT_EQ(numbers, (std::vector<int32>{1, 2}));
	EXPECT_EQ(be_roster->Launch("application/x-QV.E2E.Nobody", &first), B_ENTRY_NOT_FOUND);
}

TEST_F(AppE2ETest, LaunchRightAfterACrashStartsANewProgram)
{
	TempFolder received;
	ScopedVariable out("QV_TEST_OUT", received.Path());
	ScopedVariable signature("QV_TEST_SIGNATURE", "application/x-QV.E2E.Crashed");
	BRoster::AddLaunchProgram("application/x-QV.E2E.Crashed", "qvtestapp", B_SINGLE_LAUNCH);
	pid_t crashed = Start({Testapp()});
	ASSERT_TRUE(WaitUntil([&] { return IsRegistered(crashed); }));
	// Killed and not reaped: the process lingers with its entry and socket.
	kill(crashed, SIGKILL);
	ASSERT_TRUE(WaitUntil([&] {
		siginfo_t ended{};
		return waitid(P_PID, id_t(crashed), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
		       ended.si_pid == crashed;
	}));

	BMessage message('Mmrk');
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("application/x-QV.E2E.Crashed", &message, &team), B_OK);
	fChildren.Adopt(team);
	EXPECT_NE(team, crashed);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	EXPECT_EQ(FilesIn(received.Path()),
	          std::vector<std::string>{std::to_string(team) + "-0001.msg"});
}

TEST_F(AppE2ETest, MarkerLaunchSignatureReachesTheProgramRegisteredAsTheMarker)
{
	TempFolder received;
	pid_t marker = Start({Testapp()}, {"QV_TEST_OUT=" + received.Path(),
	                                   "QV_TEST_SIGNATURE=application/x-QVMarker"});
	ASSERT_TRUE(WaitUntil([&] { return IsRegistered(marker); }));
	BMessage selection('Mmrk');
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("application/x-KT.QV.Mark", &selection, &team), B_OK);
	EXPECT_EQ(team, marker);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	EXPECT_EQ(Codes(received.Path()), std::vector<uint32>{'Mmrk'});
}

TEST_F(AppE2ETest, QvsendLaunchFindsTheProgramThroughTheTableAndPath)
{
	TempFolder received;
	mkdir((fRoster.ConfigFolder() + "/quorvel").c_str(), 0700);
	std::ofstream(fRoster.ConfigFolder() + "/quorvel/programs")
	    << "# signature program mode\n"
	    << "application/x-QV.E2E.Table qvtestapp multiple\n";
	std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
	ScopedVariable searchPath("PATH", ExecutableFolder() + ":" + path);
	ScopedVariable out("QV_TEST_OUT", received.Path());
	ScopedVariable multiple("QV_TEST_MULTIPLE", "1");
	ScopedVariable signature("QV_TEST_SIGNATURE", "application/x-QV.E2E.Table");

	std::string errors;
	ASSERT_EQ(RunProgram({kQvsend, "--launch", "application/x-QV.E2E.Table", MessageFile('lnch')},
	                     &errors),
	          0)
	    << errors;
	std::vector<team_id> teams;
	be_roster->GetAppList("application/x-QV.E2E.Table", &teams);
	ASSERT_EQ(teams.size(), 1u);
	fChildren.Adopt(teams[0]);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	EXPECT_EQ(Codes(received.Path()), std::vector<uint32>{'lnch'});

	struct Case
	{
		std::vector<std::string> arguments;
		const char* error;
	};
	const Case failures[] = {
	    {{kQvsend, "--launch", "application/x-QV.E2E.Unknown", MessageFile('unkn')},
	     "no program is known for application/x-QV.E2E.Unknown"},
	    {{kQvsend, "--launch", "application/x-QV.E2E.Table", fFiles / "missing"}, "cannot be read"},
	    {{kQvsend, "--launch", "not a signature", MessageFile('bad ')},
	     "not an application signature"},
	    {{kQvsend, "--listen", "application/x-QV.E2E.Table", fFiles / "missing"},
	     "not a directory"},
	};
	for (const Case& c : failures) {
		SCOPED_TRACE(c.arguments[2]);
		EXPECT_EQ(RunProgram(c.arguments, &errors), 1);
		EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
	}
}

TEST_F(AppE2ETest, BroadcastSkipsAndRemovesTheEntryOfAProgramThatDied)
{
	TempFolder received, gone;
	Listen("application/x-QV.Alpha.Live", received.Path());
	pid_t dying = Listen("application/x-QV.Alpha.Dying", gone.Path());
	kill(dying, SIGKILL);
	waitpid(dying, nullptr, 0);
	fChildren.Forget(dying);
	std::string info = fRoster.RosterFolder() + "/" + std::to_string(dying) + ".info";
	struct stat unused
	{
	};
	ASSERT_EQ(stat(info.c_str(), &unused), 0) << "a killed program leaves its entry";

	ASSERT_EQ(RunProgram({kQvsend, "Alpha", MessageFile('aliv')}), 0);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	EXPECT_NE(stat(info.c_str(), &unused), 0) << "the dead program's entry stayed";
	std::vector<team_id> teams;
	be_roster->GetAppList(&teams);
	EXPECT_EQ(teams.size(), 1u);
}

TEST_F(AppE2ETest, StoppedPeersCostOneTimeoutAndAreNamedWhileTheOthersGetEveryMessageInOrder)
{
	TempFolder live, stuck;
	Listen("application/x-QV.Alpha.Live", live.Path());
	std::vector<std::string> stopped;
	for (const char* name : {"One", "Two", "Three"}) {
		std::string signature = std::string("application/x-QV.Alpha.Stuck") + name;
		kill(Listen(signature, stuck.Path()), SIGSTOP);
		stopped.push_back(signature);
	}

	std::string errors;
	bigtime_t start = system_time();
	int status = RunProgram({kQvsend, "Alpha", MessageFile('one '), MessageFile('two ')}, &errors);
	bigtime_t took = system_time() - start;
	EXPECT_EQ(status, 1);
	EXPECT_LT(took, 2 * kBroadcastPeerTimeout) << "the stopped peers were waited for in turn";
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
	for (const std::string& signature : stopped)
		EXPECT_NE(errors.find("could not deliver to " + signature), std::string::npos) << errors;
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(live.Path(), 2); }));
	EXPECT_EQ(Codes(live.Path()), (std::vector<uint32>{'one ', 'two '}));
}

TEST_F(AppE2ETest, RefusedRosterFolderIsReportedAndNothingIsSent)
{
	mkdir(fRoster.RosterFolder().c_str(), 0700);
	chmod(fRoster.RosterFolder().c_str(), 0777);
	TempFolder inbox;
	const std::vector<std::string> commands[] = {
	    {kQvsend, "Alpha", MessageFile('bcst')},
	    {kQvsend, "--launch", "application/x-QVMarker", MessageFile('lnch')},
	    {kQvsend, "--listen", "application/x-QV.E2E.Refused", inbox.Path()},
	};
	for (const std::vector<std::string>& command : commands) {
		SCOPED_TRACE(command[1]);
		std::string errors;
		EXPECT_EQ(RunProgram(command, &errors), 1);
		EXPECT_NE(errors.find(fRoster.RosterFolder() +
		                      " is not a private roster folder: it is open to other users "
		                      "(mode 0777)"),
		          std::string::npos)
		    << errors;
		EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
	}
}

TEST_F(AppE2ETest, MessageFileTooLargeForMemoryIsNamedInOneLine)
{
	// Sparse, so it costs no disk; the address space limit makes reading it
	// fail the way a machine out of memory would.
	std::string huge = fFiles / "huge.msg";
	std::ofstream(huge).close();
	ASSERT_EQ(truncate(huge.c_str(), 600 << 20), 0);
	std::string errors;
	int status = RunProgram(
	    {"/bin/sh", "-c", "ulimit -v 400000 && exec \"$0\" \"$@\"", kQvsend, "Alpha", huge},
	    &errors);
	EXPECT_EQ(status, 1) << errors;
	EXPECT_NE(errors.find("huge.msg: too large to read"), std::string::npos) << errors;
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(AppE2ETest, LaunchOfAProgramThatNeverRegistersFailsAfterTenSeconds)
{
	TempFolder received;
	ScopedVariable out("QV_TEST_OUT", received.Path());
	ScopedVariable signature("QV_TEST_SIGNATURE", "application/x-QV.E2E.Hang");
	ScopedVariable hang("QV_TEST_HANG", "1");
	BRoster::AddLaunchProgram("application/x-QV.E2E.Hang", "qvtestapp", B_MULTIPLE_LAUNCH);

	BMessage message('hang');
	bigtime_t start = system_time();
	EXPECT_EQ(be_roster->Launch("application/x-QV.E2E.Hang", &message), B_TIMED_OUT);
	EXPECT_GE(system_time() - start, BRoster::kLaunchTimeout);
	std::ifstream pidFile(received / "hung.pid");
	pid_t hung = 0;
	if (pidFile >> hung)
		kill(hung, SIGKILL);
}

} // namespace
