// Messages between two programs through the roster: the round trip of a small
// message (median), and the delivery of a 100 MB one, from the send until the
// receiving program's handler has it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "platform/app/BApplication.h"
#include "platform/app/BMessenger.h"
#include "platform/app/BRoster.h"

namespace {

const char* kMainSignature = "application/x-QV.Bench.Main";
const char* kEchoSignature = "application/x-QV.Bench.Echo";
enum
{
	kMsgPing = 'ping',
	kMsgPong = 'pong',
	kMsgBig = 'big ',
	kMsgGot = 'got '
};

// The other program: answers every ping and every big message.
class EchoApplication : public BApplication
{
public:
	EchoApplication() : BApplication(kEchoSignature, B_MULTIPLE_LAUNCH | B_ARGV_ONLY) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgPing && message->what != kMsgBig)
			return BApplication::MessageReceived(message);
		if (!fMain.IsValid())
			fMain = BMessenger(kMainSignature);
		BMessage answer(message->what == kMsgPing ? kMsgPong : kMsgGot);
		fMain.SendMessage(&answer);
	}

private:
	BMessenger fMain;
};

class MainApplication : public BApplication
{
public:
	MainApplication() : BApplication(kMainSignature, B_MULTIPLE_LAUNCH | B_ARGV_ONLY) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgPong || message->what == kMsgGot)
			++answers;
	}
	int answers = 0;
};

MainApplication* sMain = nullptr;

// Waits for the next answer without polling: the Qt loop sleeps until the
// roster thread queues it.
void WaitForAnswer()
{
	int expected = sMain->answers + 1;
	while (sMain->answers < expected)
		QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double Median(std::vector<double> samples)
{
	std::sort(samples.begin(), samples.end());
	return samples.empty() ? 0 : samples[samples.size() / 2];
}

double Seconds(bigtime_t start)
{
	return double(system_time() - start) / 1e6;
}

// Sends `message` once per iteration and waits for the echo's answer; the
// median goes into `counter` in units of `scale` seconds.
void MeasureAnswers(benchmark::State& state, const BMessage& message, const char* counter,
                    double scale)
{
	BMessenger echo(kEchoSignature);
	std::vector<double> samples;
	for (auto _ : state) {
		bigtime_t start = system_time();
		echo.SendMessage(&message);
		WaitForAnswer();
		samples.push_back(Seconds(start));
		state.SetIterationTime(samples.back());
	}
	state.counters[counter] = Median(samples) * scale;
}

void BM_SmallMessageRoundTrip(benchmark::State& state)
{
	BMessage ping(kMsgPing);
	ping.AddInt32("n", 1);
	MeasureAnswers(state, ping, "median_us", 1e6);
}
BENCHMARK(BM_SmallMessageRoundTrip)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// Timed from the send until the receiver's handler has the message (its
// small answer's way back is in the figure too).
void BM_100MBMessageDelivery(benchmark::State& state)
{
	BMessage big(kMsgBig);
	std::vector<char> bytes(100 * 1000 * 1000, 'q');
	big.AddData("data", B_RAW_TYPE, bytes.data(), ssize_t(bytes.size()));
	MeasureAnswers(state, big, "median_ms", 1e3);
}
BENCHMARK(BM_100MBMessageDelivery)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	// Both programs use a roster folder of their own.
	char folder[] = "/tmp/qvbench-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return 1;
	setenv("XDG_RUNTIME_DIR", folder, 1);

	pid_t echo = fork();
	if (echo == 0) {
		EchoApplication application;
		application.Run();
		_exit(0);
	}
	int status = 0;
	{
		MainApplication application;
		sMain = &application;
		application.BLooper::Run();
		bigtime_t deadline = system_time() + 10'000'000;
		while (!be_roster->IsRunning(kEchoSignature) && system_time() < deadline)
			snooze(1000);
		benchmark::Initialize(&argc, argv);
		benchmark::RunSpecifiedBenchmarks();
		benchmark::Shutdown();
		BMessenger(kEchoSignature).SendMessage(B_QUIT_REQUESTED);
	}
	waitpid(echo, &status, 0);
	std::string remove = std::string("rm -rf ") + folder;
	return system(remove.c_str()) == 0 ? 0 : 1;
}
