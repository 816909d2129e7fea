// Whole programs talking through the real roster: qvsend as sender and as
// listening peer, qvtestapp as a single-launch program. Every test has a
// roster folder of its own.
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/app/BRoster.h"
#include "platform/app/Clock.h"
#include "platform/app/RosterFolder.h"
#include "services/broadcast/BroadcastToClients.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/app/RawPeer.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"

namespace {

const std::string kQvsend = QVSEND_PATH;

// Gives each test a private roster, a folder for message files and a holder for the programs it
// starts. A test typically starts listeners, writes message files with MessageFile, runs qvsend on
// them, waits with HasFiles for the receiver's folder to fill, and then compares Codes with what
// was sent.
class AppE2ETest : public ::testing::Test
{
protected:
	// The roster is asked from this process, so a true answer means the entry is published where
	// other programs can find it. The info itself is thrown away; the status is the answer.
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
		// EXPECT rather than ASSERT, since ASSERT needs a function that returns void. A peer that
		// does not register in time marks the test as failed, but its pid is still returned and
		// the test goes on.
		pid_t pid = Start({kQvsend, "--listen", signature, folder});
		EXPECT_TRUE(WaitUntil([&] { return IsRegistered(pid); })) << signature;
		return pid;
	}

	std::string Testapp() const { return ExecutableFolder() + "/qvtestapp"; }

	// This process in the roster under `signature`, as a program that does
	// with its connections what the test does: the listening socket, or -1.
	int ListenAsThisProcess(const std::string& signature)
	{
		std::string folder, whyNot;
		if (RosterFolder::Path(&folder, &whyNot) != B_OK)
			return -1;
		RosterEntry entry;
		entry.team = getpid();
		entry.signature = signature;
		entry.executable = "/bin/true";
		entry.flags = B_MULTIPLE_LAUNCH;
		entry.startTime = RosterFolder::ProcessStartTime(entry.team);
		entry.registered = system_time();
		sockaddr_un address{};
		unsigned length = 0;
		// The socket's path is made from the folder and this process's pid, not from the
		// signature, so a test can hold one such listener at a time.
		if (!MessageWire::MakeAddress(RosterFolder::SocketPath(folder, entry.team), &address,
		                              &length))
			return -1;
		int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		// The order matters: the entry is published last, once the socket is bound and listening,
		// so that a sender that finds it can connect straight away. The conditions stop at the
		// first failure, so a failed bind publishes nothing.
		if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
		    listen(listener, 64) != 0 || RosterFolder::Publish(folder, entry) != B_OK) {
			close(listener);
			return -1;
		}
		// The caller owns what is left behind: it closes the socket and removes this process's
		// entry from the roster folder when it is done.
		return listener;
	}

	// The counter gives each call a file of its own, 0.msg, then 1.msg and so on, so one command
	// line can hold several calls without one file replacing another. The result of the write is
	// not looked at here.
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
			// A file that cannot be read counts as code 0 instead of being left out, so a damaged
			// message shows up as a wrong value in its place and not as a shorter list.
			codes.push_back(ReadMessageFile(folder + "/" + name, &message) ? message.what : 0);
		}
		return codes;
	}

	static bool HasFiles(const std::string& folder, size_t count)
	{
		// At least `count`, so a wait also ends when too many files arrive. The exact number is
		// left to the comparison that follows, usually of the whole list from Codes.
		return FilesIn(folder).size() >= count;
	}

	// Members are destroyed in reverse order, so fChildren goes before the file folder and the
	// roster that its programs were using. Keep it declared after them.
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
	// A second value under the same name, and an empty one: both the number of values in a field
	// and a string of no length have to survive the trip.
	message.AddString("text", "");
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -1600);
	// The smallest int32, -2147483648. With INT64_MAX and -1 below, it covers the sign bit and the
	// widest values.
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
	// The first byte is zero, so code that took the data for a C string would cut it to nothing.
	const char raw[] = {0, 1, 2, 3, 'z'};
	message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw), false);
	std::string path = fFiles / "all.msg";
	ASSERT_TRUE(WriteMessageFile(path, message));

	std::string errors;
	ASSERT_EQ(RunProgram({kQvsend, "E2E.Peer", path}, &errors), 0) << errors;
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	BMessage arrived;
	ASSERT_TRUE(ReadMessageFile(received / "0001.msg", &arrived));
	// Comparing the flattened bytes covers names, types, values and their order in one step, and
	// also catches a field added on the way, which looking the fields up by name would miss.
	EXPECT_EQ(FlatBytes(arrived), FlatBytes(message));
}

// "-" is the message on standard input, read from a pipe, with the files.
TEST_F(AppE2ETest, QvsendTakesAMessageThroughAPipe)
{
	TempFolder received;
	Listen("application/x-QV.E2E.Pipe", received.Path());
	std::string errors;
	ASSERT_EQ(RunProgram(
	              ThroughPipe(MessageFile('pipe'), {kQvsend, "E2E.Pipe", MessageFile('file'), "-"}),
	              &errors),
	          0)
	    << errors;
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 2); }));
	// The piped message comes second because "-" is the last argument: standard input takes its
	// place among the files in command line order.
	EXPECT_EQ(Codes(received.Path()), (std::vector<uint32>{'file', 'pipe'}));

	std::string garbage = fFiles / "garbage";
	WriteFile(garbage, "not a message");
	EXPECT_EQ(RunProgram(ThroughPipe(garbage, {kQvsend, "E2E.Pipe", "-"}), &errors), 1);
	// rfind with position 0 can match only at the start, so this asks whether the error begins
	// with the text. The input is named "standard input" where a file would be named by its path.
	EXPECT_EQ(errors.rfind("qvsend: standard input: not a flattened message", 0), 0u) << errors;
}

TEST_F(AppE2ETest, BroadcastReachesExactlyTheProgramsWhoseSignatureContainsThePattern)
{
	TempFolder one, two, other;
	Listen("application/x-QV.Alpha.One", one.Path());
	Listen("application/x-QV.Beta", other.Path());
	Listen("application/x-QV.Alpha.Two", two.Path());

	// "Alpha" is part of two of the three signatures. The peer between them in starting order,
	// Beta, has to be passed over.
	ASSERT_EQ(RunProgram({kQvsend, "Alpha", MessageFile('alph')}), 0);
	// The test is plain and case-sensitive: "alpha" and "QV.Alpha.Two." match nothing.
	ASSERT_EQ(RunProgram({kQvsend, "alpha", MessageFile('lowr')}), 0);
	// A pattern that matches no program is no error: qvsend still ends with 0. The dot at the end
	// makes this one longer than the signature it resembles, so it is not contained in it.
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
	// The good file stands before the bad one on purpose. qvsend has to read all its files before
	// it sends the first, or 'four' would be gone by the time the garbage is found.
	EXPECT_EQ(RunProgram({kQvsend, "E2E.Order", MessageFile('four'), garbage}, &errors), 1);
	EXPECT_NE(errors.find("garbage.msg: not a flattened message"), std::string::npos) << errors;
	// One newline means the failure is told in exactly one line.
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
	// Only a.qvdist is created. sub/b.qvregr does not exist, nor does its folder, so the test also
	// shows that an argument becomes a ref without its file being there.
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
	// No third ref: the two arguments came in one message, with nothing added.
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
	// Waiting here settles the roles: the first program is in the roster before the second starts,
	// so the second must be the one that hands over its file and leaves.
	ASSERT_TRUE(WaitUntil([&] { return IsRegistered(first); }));
	pid_t second = Start({Testapp(), "/data/second.qvd2"}, environment);
	int status = WaitForExit(second, 15);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	// WaitForExit has already collected the process. Its pid may be given to another program, so
	// fChildren must not keep it.
	fChildren.Forget(second);

	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 2); }));
	std::vector<std::string> names = FilesIn(received.Path());
	ASSERT_EQ(names.size(), 2u);
	std::vector<std::string> paths;
	for (const std::string& name : names) {
		// qvtestapp puts its pid before the dash, so 4711-0001.msg was written by process 4711.
		// Both files must bear the first program's pid, including the one for the second start's
		// argument.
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
		// A signature for each round, so that the survivor of an earlier round, still held by
		// fChildren, cannot take the messages of this one.
		std::string signature = "application/x-QV.E2E.Race" + std::to_string(round);
		std::vector<std::string> environment = {"QV_TEST_OUT=" + received.Path(),
		                                        "QV_TEST_SIGNATURE=" + signature};
		pid_t a = Start({Testapp(), "/data/a"}, environment);
		pid_t b = Start({Testapp(), "/data/b"}, environment);
		// Either program may win, so the test waits for both messages first. By then the loser has
		// handed its own over, and the roster can be asked who is left.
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
	// Launch takes no environment, so the settings go into this process's own, from which the
	// launched program inherits them. They are put back when the test ends.
	ScopedVariable out("QV_TEST_OUT", received.Path());
	ScopedVariable signature("QV_TEST_SIGNATURE", "application/x-QV.E2E.Launched");
	BRoster::AddLaunchProgram("application/x-QV.E2E.Launched", "qvtestapp", B_SINGLE_LAUNCH);

	BMessage first('Mmrk');
	first.AddInt32("n", 1);
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("application/x-QV.E2E.Launched", &first, &team), B_OK);
	ASSERT_GT(team, 0);
	// The roster started this program, not Start, so fChildren has to be told of it.
	fChildren.Adopt(team);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));

	// A second launch of the running single-launch program reaches it.
	BMessage second('Mmrk');
	second.AddInt32("n", 2);
	team_id again = -1;
	ASSERT_EQ(be_roster->Launch("application/x-QV.E2E.Launched", &second, &again), B_OK);
	// The same team means the message went to the running program and no second one was started.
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
		// WNOWAIT looks at the ended process without collecting it, so it stays a zombie. With
		// WNOHANG, waitid also returns 0 while nothing has ended; si_pid is then 0, which is why
		// it is compared with the pid.
		siginfo_t ended{};
		return waitid(P_PID, id_t(crashed), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
		       ended.si_pid == crashed;
	}));

	BMessage message('Mmrk');
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("application/x-QV.E2E.Crashed", &message, &team), B_OK);
	fChildren.Adopt(team);
	// The zombie still holds its pid, so the system cannot have given the same number to the new
	// program: a different team is a different process.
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
	// The program registered as application/x-QVMarker, yet the launch under the other signature
	// found it running and started nothing new.
	EXPECT_EQ(team, marker);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	EXPECT_EQ(Codes(received.Path()), std::vector<uint32>{'Mmrk'});
}

// The roster's launch table and the suite's signatures are written apart: every
// signature the suite addresses starts the program of that name, and the
// marker's launch signature starts the marker, which registers as the marker.
TEST_F(AppE2ETest, EverySuiteSignatureLaunchesItsProgram)
{
	const struct
	{
		const char* signature;
		const char* program;
		const char* registersAs;
	} cases[] = {
	    {kFreqchartSignature, "freqchart", kFreqchartSignature},
	    {kFitchartSignature, "fitchart", kFitchartSignature},
	    {kUpgraderSignature, "upgrader", kUpgraderSignature},
	    {kMarkerSignature, "markdesk", kMarkerSignature},
	    {kMarkerLaunchSignature, "markdesk", kMarkerSignature},
	};
	// Copies of qvtestapp under the programs' names, first on PATH; a copy,
	// not a link, so that each registers under its own file's name.
	TempFolder programs;
	// Two cases name markdesk, so the second copy meets the first. Without overwrite_existing,
	// copy_file would throw there.
	for (const auto& c : cases)
		std::filesystem::copy_file(Testapp(), programs / c.program,
		                           std::filesystem::copy_options::overwrite_existing);
	// A std::string must not be made from a null pointer, so a missing PATH becomes an empty
	// string.
	std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
	ScopedVariable searchPath("PATH", programs.Path() + ":" + path);

	for (const auto& c : cases) {
		SCOPED_TRACE(c.signature);
		TempFolder received;
		ScopedVariable out("QV_TEST_OUT", received.Path());
		ScopedVariable signature("QV_TEST_SIGNATURE", c.registersAs);
		// Belongs to one round and is destroyed before the next begins. The last two cases both
		// register as the marker, and the second needs a program that writes to its own folder,
		// not the one left from the case before.
		ChildPrograms launched;
		BMessage message('lnch');
		team_id team = -1;
		ASSERT_EQ(be_roster->Launch(c.signature, &message, &team), B_OK);
		launched.Adopt(team);
		app_info info;
		ASSERT_EQ(be_roster->GetRunningAppInfo(team, &info), B_OK);
		// The path shows which file was started: a program of the same name from elsewhere on PATH
		// would not lie in this folder.
		EXPECT_EQ(info.ref.Path(), programs / c.program);
		EXPECT_STREQ(info.signature, c.registersAs);
		ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
		EXPECT_EQ(Codes(received.Path()), std::vector<uint32>{'lnch'});
	}
}

TEST_F(AppE2ETest, QvsendLaunchFindsTheProgramThroughTheTableAndPath)
{
	TempFolder received;
	mkdir((fRoster.ConfigFolder() + "/quorvel").c_str(), 0700);
	// qvsend is a process of its own, so AddLaunchProgram called here would not reach it. The
	// table file does: one program to a line, as signature, program and mode, with # starting a
	// comment.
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
	// qvsend does not hand back the pid of what it launched, so it is looked up in the roster. The
	// program outlives qvsend and has to be adopted.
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
	// Each of these must end with 1, give its reason and take one line for it. The trace names the
	// third argument, which is the signature in all four.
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
	// Collected at once, so the process is gone entirely and only its files remain, unlike the
	// lingering zombie of the crash test.
	waitpid(dying, nullptr, 0);
	fChildren.Forget(dying);
	std::string info = fRoster.RosterFolder() + "/" + std::to_string(dying) + ".info";
	struct stat unused
	{
	};
	ASSERT_EQ(stat(info.c_str(), &unused), 0) << "a killed program leaves its entry";

	ASSERT_EQ(RunProgram({kQvsend, "Alpha", MessageFile('aliv')}), 0);
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(received.Path(), 1); }));
	// The broadcast itself did the cleaning up: nothing else looked at the roster between the two
	// stat calls except the wait for files, which reads the receiver's folder.
	EXPECT_NE(stat(info.c_str(), &unused), 0) << "the dead program's entry stayed";
	std::vector<team_id> teams;
	be_roster->GetAppList(&teams);
	EXPECT_EQ(teams.size(), 1u);
}

TEST_F(AppE2ETest,
       StoppedPeersCostOneTimeoutAndNeverGetWhatTimedOutWhileTheOthersGetEveryMessageInOrder)
{
	TempFolder live;
	Listen("application/x-QV.Alpha.Live", live.Path());
	std::vector<std::string> stopped;
	std::vector<pid_t> stoppedPids;
	std::array<TempFolder, 3> stuck;
	for (const char* name : {"One", "Two", "Three"}) {
		std::string signature = std::string("application/x-QV.Alpha.Stuck") + name;
		// stopped.size() is read before the signature is appended below, so the three peers get
		// folders 0, 1 and 2.
		stoppedPids.push_back(Listen(signature, stuck[stopped.size()].Path()));
		// Stopped only after it has registered. The kernel still completes connections to its
		// listening socket, so to the sender it looks like a peer that is there but does not
		// answer.
		kill(stoppedPids.back(), SIGSTOP);
		stopped.push_back(signature);
	}

	std::string errors;
	bigtime_t start = system_time();
	int status = RunProgram({kQvsend, "Alpha", MessageFile('one '), MessageFile('two ')}, &errors);
	bigtime_t took = system_time() - start;
	EXPECT_EQ(status, 1);
	// Served in turn, the three stopped peers would cost three timeouts at the
	// least; served together, one and the start-up of the programs.
	EXPECT_LT(took, 3 * kBroadcastPeerTimeout) << "the stopped peers were waited for in turn";
	// Three lines for three peers, although two messages were sent: a peer is reported once, not
	// once for every message it missed.
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
	for (const std::string& signature : stopped) {
		EXPECT_NE(errors.find("could not deliver to " + signature), std::string::npos) << errors;
		EXPECT_NE(errors.find(signature + " (team "), std::string::npos) << errors;
	}
	// Late is the word for a peer that had the message whole, as in the test of the silent reader
	// below. These peers read nothing, so it must not appear.
	EXPECT_EQ(errors.find("late"), std::string::npos) << errors;
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(live.Path(), 2); }));
	EXPECT_EQ(Codes(live.Path()), (std::vector<uint32>{'one ', 'two '}));

	// What timed out was withdrawn: woken, the stopped peers never handle it,
	// and take the next broadcast as the first message they get.
	for (pid_t pid : stoppedPids)
		kill(pid, SIGCONT);
	ASSERT_EQ(RunProgram({kQvsend, "Alpha.Stuck", MessageFile('next')}, &errors), 0) << errors;
	for (const TempFolder& folder : stuck) {
		ASSERT_TRUE(WaitUntil([&] { return HasFiles(folder.Path(), 1); }));
		// Nothing can be waited for when the right outcome is that no file comes, so the state is
		// watched for 0.3 seconds to give a message that was not withdrawn the time to show.
		EXPECT_TRUE(HoldsFor([&] { return !HasFiles(folder.Path(), 2); }, 0.3))
		    << "a withdrawn message was handled after all";
		EXPECT_EQ(Codes(folder.Path()), (std::vector<uint32>{'next'}));
	}
}

TEST_F(AppE2ETest, RefusedRosterFolderIsReportedAndNothingIsSent)
{
	mkdir(fRoster.RosterFolder().c_str(), 0700);
	// The mode given to mkdir is cut by the umask: with 022, 0777 would become 0755. chmod sets it
	// exactly, and the expected error quotes it.
	chmod(fRoster.RosterFolder().c_str(), 0777);
	TempFolder inbox;
	// Sending, launching and listening each need the roster, so all three must refuse the folder
	// with the same message.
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
	// ulimit -v counts in KiB, so the limit is 409,600,000 bytes, below the file's 629,145,600. It
	// is set in a shell that then turns into qvsend: $0 is the program, $@ the pattern and the
	// file.
	int status = RunProgram(
	    {"/bin/sh", "-c", "ulimit -v 400000 && exec \"$0\" \"$@\"", kQvsend, "Alpha", huge},
	    &errors);
	EXPECT_EQ(status, 1) << errors;
	EXPECT_NE(errors.find("huge.msg: cannot be read: too large for the memory"), std::string::npos)
	    << errors;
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
	// Only a lower bound, which a slow machine cannot break.
	EXPECT_GE(system_time() - start, BRoster::kLaunchTimeout);
	// A failed launch gives no team, so the program's pid comes from the file it wrote. If that
	// cannot be read, nothing is killed: hung would be 0, and kill on 0 signals this test's own
	// process group.
	std::ifstream pidFile(received / "hung.pid");
	pid_t hung = 0;
	if (pidFile >> hung)
		kill(hung, SIGKILL);
}

double Milliseconds(bigtime_t time)
{
	// bigtime_t counts microseconds, so 2,500,000 becomes 2500.
	return double(time) / 1000;
}

// Twenty programs broadcasting at once to five receivers, each of which has
// forty more connections open that never send a byte: every receiver gets
// every message, each sender's in the order sent.
TEST_F(AppE2ETest, TwentySendersAtOnceReachFiveReceiversWithNothingLostOrReordered)
{
	const int kSenders = 20, kReceivers = 5, kMessages = 25, kIdlePerReceiver = 40;
	std::vector<std::unique_ptr<TempFolder>> inboxes;
	std::vector<int> idle;
	for (int r = 0; r < kReceivers; r++) {
		inboxes.push_back(std::make_unique<TempFolder>());
		pid_t receiver =
		    Listen("application/x-QV.Load.Receiver" + std::to_string(r), inboxes.back()->Path());
		std::string socket = RosterFolder::SocketPath(fRoster.RosterFolder(), receiver);
		for (int i = 0; i < kIdlePerReceiver; i++) {
			idle.push_back(ConnectRaw(socket));
			ASSERT_GE(idle.back(), 0) << "receiver " << r << ", connection " << i;
		}
	}
	std::vector<std::vector<std::string>> commands;
	for (int sender = 0; sender < kSenders; sender++) {
		std::vector<std::string> command{kQvsend, "QV.Load.Receiver"};
		for (int n = 0; n < kMessages; n++) {
			// Sender and number are carried inside the message, since the receiver's files tell
			// only the order of arrival. The check below sorts them out again by these two fields.
			BMessage message('load');
			message.AddInt32("sender", sender);
			message.AddInt32("n", n);
			message.AddString("padding", std::string(1000, 'p').c_str());
			command.push_back(fFiles / (std::to_string(sender) + "-" + std::to_string(n) + ".msg"));
			ASSERT_TRUE(WriteMessageFile(command.back(), message));
		}
		commands.push_back(command);
	}

	// The clock starts after all message files are written, so the times cover the senders and the
	// deliveries but not the preparation.
	bigtime_t start = system_time();
	std::vector<pid_t> senders;
	for (const std::vector<std::string>& command : commands)
		senders.push_back(Start(command));
	for (pid_t sender : senders) {
		EXPECT_EQ(ExitCode(sender, 60), 0);
		fChildren.Forget(sender);
	}
	bigtime_t sent = system_time() - start;
	// 20 senders with 25 messages make 500 files in each inbox, and 2500 deliveries over the five
	// receivers.
	const size_t total = kSenders * kMessages;
	for (const auto& inbox : inboxes)
		ASSERT_TRUE(WaitUntil([&] { return HasFiles(inbox->Path(), total); }, 60));
	bigtime_t received = system_time() - start;

	for (int r = 0; r < kReceivers; r++) {
		SCOPED_TRACE("receiver " + std::to_string(r));
		// Messages of different senders may mix in any way. Taken one sender at a time, the
		// numbers must be exactly 0 to 24, so one comparison finds a lost, a repeated and a
		// misplaced message.
		std::vector<std::vector<int32>> bySender(kSenders);
		std::vector<std::string> names = FilesIn(inboxes[r]->Path());
		EXPECT_EQ(names.size(), total);
		for (const std::string& name : names) {
			BMessage message;
			ASSERT_TRUE(ReadMessageFile(*inboxes[r] / name, &message));
			int32 sender = message.FindInt32("sender", 0);
			// Checked before it is used as an index just below.
			ASSERT_TRUE(sender >= 0 && sender < kSenders) << name;
			bySender[size_t(sender)].push_back(message.FindInt32("n", 0));
		}
		std::vector<int32> inOrder(kMessages);
		for (int n = 0; n < kMessages; n++)
			inOrder[size_t(n)] = n;
		for (int sender = 0; sender < kSenders; sender++)
			EXPECT_EQ(bySender[size_t(sender)], inOrder) << "sender " << sender;
	}
	for (int fd : idle)
		close(fd);
	printf("%d senders x %d messages of 1 KB to %d receivers (%d idle connections): "
	       "%zu deliveries, all senders done in %.0f ms, all recorded in %.0f ms "
	       "(%.0f deliveries/s)\n",
	       kSenders, kMessages, kReceivers, kReceivers * kIdlePerReceiver, total * kReceivers,
	       Milliseconds(sent), Milliseconds(received),
	       double(total * kReceivers) / (double(received) / 1e6));
}

// A sender killed in the middle of a message costs the receiver only that
// connection; a receiver killed in the middle of a message costs the sender
// only that receiver, at once and not after the timeout. The one that lives
// gets the message whole.
TEST_F(AppE2ETest, APeerKilledInTheMiddleOfAMessageCostsOnlyItself)
{
	TempFolder live, dying;
	pid_t receiver = Listen("application/x-QV.Kill.Live", live.Path());
	std::string socket = RosterFolder::SocketPath(fRoster.RosterFolder(), receiver);
	int ready[2];
	ASSERT_EQ(pipe(ready), 0);
	pid_t halfSender = fork();
	if (halfSender == 0) {
		int fd = ConnectRaw(socket);
		// The length announces 4096 bytes but only 2048 follow, so the receiver is left waiting
		// for the other half.
		std::string half = WithLength(4096, std::string(2048, 'h'));
		bool sent =
		    fd >= 0 && send(fd, half.data(), half.size(), MSG_NOSIGNAL) == ssize_t(half.size());
		(void)!write(ready[1], sent ? "y" : "n", 1);
		// Holds the connection open until the parent kills this process. The byte written to the
		// pipe before it tells the parent that the half message is sent, so the kill cannot come
		// too early.
		pause();
		_exit(0);
	}
	char answer = 0;
	ASSERT_EQ(read(ready[0], &answer, 1), 1);
	EXPECT_EQ(answer, 'y');
	close(ready[0]);
	close(ready[1]);
	kill(halfSender, SIGKILL);
	waitpid(halfSender, nullptr, 0);

	// Stopped, the receiver reads nothing: the sender is held in the middle
	// of the large message when the receiver is killed.
	pid_t victim = Listen("application/x-QV.Kill.Dying", dying.Path());
	kill(victim, SIGSTOP);
	const size_t kLarge = 16 << 20;
	BMessage large('larg');
	large.AddData("bytes", B_RAW_TYPE, std::string(kLarge, 'x').data(), ssize_t(kLarge), false);
	std::string path = fFiles / "large.msg";
	ASSERT_TRUE(WriteMessageFile(path, large));
	TempFolder output;
	// The shell joins the error output to the standard output, which goes to the file, and exec
	// keeps the pid, so the process watched and waited for below is qvsend itself.
	pid_t broadcaster = Spawn({"sh", "-c", "exec \"$0\" \"$@\" 2>&1", kQvsend, "QV.Kill.", path},
	                          {}, "", output / "stderr");
	fChildren.Adopt(broadcaster);
	// Still running after 0.3 seconds: the sender is held by the stopped receiver. Had it ended
	// already, the kill below would prove nothing.
	EXPECT_TRUE(HoldsFor([&] { return ProcessAlive(broadcaster); }, 0.3));
	kill(victim, SIGKILL);
	waitpid(victim, nullptr, 0);
	fChildren.Forget(victim);
	bigtime_t killed = system_time();
	EXPECT_EQ(ExitCode(broadcaster, 10), 1);
	fChildren.Forget(broadcaster);
	bigtime_t ended = system_time() - killed;
	EXPECT_LT(ended, kBroadcastPeerTimeout) << "the sender waited out a receiver that had died";
	std::string errors = ReadFile(output / "stderr");
	EXPECT_NE(errors.find("could not deliver to application/x-QV.Kill.Dying"), std::string::npos)
	    << errors;
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

	ASSERT_TRUE(WaitUntil([&] { return HasFiles(live.Path(), 1); }));
	BMessage arrived;
	// The large message is the first file, so the half message from the killed sender left none
	// behind.
	ASSERT_TRUE(ReadMessageFile(live / "0001.msg", &arrived));
	const void* bytes = nullptr;
	ssize_t size = 0;
	ASSERT_EQ(arrived.FindData("bytes", B_RAW_TYPE, &bytes, &size), B_OK);
	EXPECT_EQ(size_t(size), kLarge);
	EXPECT_TRUE(ProcessAlive(receiver));
	printf("a receiver killed in the middle of a 16 MB message: the sender ended %.0f ms "
	       "after the kill\n",
	       Milliseconds(ended));
}

// A program that accepts every connection and never reads a byte, played by
// this test's own process in the roster: the broadcast gives it up after one
// timeout, names it, and the other receiver gets every message in order.
TEST_F(AppE2ETest, APeerThatAcceptsAndNeverReadsCostsOneTimeout)
{
	TempFolder live;
	Listen("application/x-QV.Deaf.Live", live.Path());
	int listener = ListenAsThisProcess("application/x-QV.Deaf.Never");
	ASSERT_GE(listener, 0);
	std::atomic<bool> stop{false};
	std::vector<int> accepted;
	std::thread acceptor([&] {
		while (!stop) {
			pollfd ready{listener, POLLIN, 0};
			// The wait ends every 50 ms so that the loop notices `stop`. accept4 is called only
			// when a connection is ready and so does not block the thread for good.
			if (poll(&ready, 1, 50) > 0)
				accepted.push_back(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
		}
	});

	// The first is larger than a socket holds, so its write is what waits.
	BMessage big('big ');
	big.AddString("padding", std::string(1 << 20, 'b').c_str());
	std::string bigPath = fFiles / "big.msg";
	ASSERT_TRUE(WriteMessageFile(bigPath, big));
	std::string errors;
	bigtime_t start = system_time();
	int status = RunProgram({kQvsend, "QV.Deaf.", bigPath, MessageFile('smal')}, &errors);
	bigtime_t took = system_time() - start;
	stop = true;
	// The acceptor alone fills `accepted`, without a lock. After the join the list can be read
	// here and its sockets closed.
	acceptor.join();
	EXPECT_EQ(status, 1);
	EXPECT_NE(errors.find("could not deliver to application/x-QV.Deaf.Never"), std::string::npos)
	    << errors;
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
	// Two messages were sent. A broadcast that tried the peer again for the second one would need
	// at least two timeouts.
	EXPECT_LT(took, 2 * kBroadcastPeerTimeout) << "the broadcast waited more than once";
	ASSERT_TRUE(WaitUntil([&] { return HasFiles(live.Path(), 2); }));
	EXPECT_EQ(Codes(live.Path()), (std::vector<uint32>{'big ', 'smal'}));
	for (int fd : accepted)
		close(fd);
	close(listener);
	RosterFolder::Remove(fRoster.RosterFolder(), getpid());
	printf("a peer that accepts and never reads held the broadcast %.0f ms (its timeout is "
	       "%.0f ms)\n",
	       Milliseconds(took), Milliseconds(kBroadcastPeerTimeout));
}

// A peer that reads every byte and never answers had the message whole: the
// broadcast names it as late, not as one that never got it.
TEST_F(AppE2ETest, APeerThatReadsAndNeverAnswersIsNamedLate)
{
	int listener = ListenAsThisProcess("application/x-QV.Mute.Reader");
	ASSERT_GE(listener, 0);
	std::atomic<bool> stop{false};
	std::thread reader([&] {
		while (!stop) {
			pollfd ready{listener, POLLIN, 0};
			if (poll(&ready, 1, 50) <= 0)
				continue;
			int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
			char bytes[4096];
			// Reads until the sender closes the connection or it fails, and writes nothing back.
			// Once qvsend has ended its sockets are closed, so this loop ends too and the join
			// below returns.
			while (recv(fd, bytes, sizeof(bytes), 0) > 0) {
			}
			close(fd);
		}
	});
	std::string errors;
	int status =
	    RunProgram({kQvsend, "QV.Mute.", MessageFile('mute'), MessageFile('more')}, &errors);
	stop = true;
	reader.join();
	close(listener);
	RosterFolder::Remove(fRoster.RosterFolder(), getpid());
	EXPECT_EQ(status, 1);
	// The whole output is compared, so the peer is named once for both messages and nothing else
	// is printed. The team is this test's own pid, as ListenAsThisProcess registered it.
	EXPECT_EQ(errors, "qvsend: late to application/x-QV.Mute.Reader (team " +
	                      std::to_string(getpid()) +
	                      "): sent whole but not taken in time: it is handled late\n");
}

} // namespace
