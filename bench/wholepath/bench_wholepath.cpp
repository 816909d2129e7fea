// The whole path of a data set through freqchart, each step timed: a sending
// process builds the 'QVda' message of one set and flattens it; the bytes go
// over a socket to this process, which unflattens them, rebuilds the set,
// recalculates and groups it and draws it for the first time, on Qt's offscreen
// platform; then the set is saved as a document and the document opened into a
// second window. Prints one "step" line per step (BenchUtil.h) for the record
// count given on the command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "bench/datamodel/BenchSet.h"

#include <QApplication>

#include "bench/BenchUtil.h"
#include "bench/freqchart/FreqchartPlotter.h"
#include "datamodel/DataModel.h"
#include "platform/interface/InterfaceKit.h"
#include "platform/support/ByteBuffer.h"
#include "plotwindow/PlotDataSets.h"
#include "plotwindow/PlotDocument.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

const SPlotProgram kBenchProgram = {"application/x-ruvazoze-native", "application/x-vnd.qv-bench",
                                    "bench.prf", "Bench"};

int64 NowNanoseconds()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(
	           std::chrono::steady_clock::now().time_since_epoch())
	    .count();
}

bool WriteAll(int socket, const void* data, size_t size)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		ssize_t written = write(socket, bytes, size);
		if (written <= 0)
			return false;
		bytes += written;
		size -= size_t(written);
	}
	return true;
}

bool ReadAll(int socket, void* data, size_t size)
{
	char* bytes = static_cast<char*>(data);
	while (size > 0) {
		ssize_t got = read(socket, bytes, size);
		if (got <= 0)
			return false;
		bytes += got;
		size -= size_t(got);
	}
	return true;
}

// The sender: the set is there before the user sends it, so only its message
// is timed. Then the clock at the first byte, the size and the bytes.
int Send(int socket, long records)
{
	std::unique_ptr<QVData> set(bench::NormalSet(records));
	bench::Stopwatch clock;
	auto message = std::make_unique<BMessage>();
	std::string whyNot;
	if (ArchiveDataSets({set.get()}, message.get(), &whyNot) != B_OK) {
		fprintf(stderr, "%s\n", whyNot.c_str());
		return 1;
	}
	bench::Step("build message", records, clock.Lap());
	set.reset();
	// Into memory not zeroed first, as a messenger flattens a message.
	size_t size = size_t(message->FlattenedSize());
	std::unique_ptr<char[]> flat(new char[size]);
	message->Flatten(flat.get(), ssize_t(size));
	bench::Step("flatten", records, clock.Lap());
	message.reset();
	int64 header[2] = {NowNanoseconds(), int64(size)};
	bool sent = WriteAll(socket, header, sizeof(header)) && WriteAll(socket, flat.get(), size);
	close(socket);
	return sent ? 0 : 1;
}

// The message as the roster's listener reads it: the bytes that came are
// checked and become the message's own, without a copy. How long that took.
double Receive(int socket, long records, BMessage* message)
{
	int64 header[2];
	if (!ReadAll(socket, header, sizeof(header)))
		return -1;
	ByteBuffer flat;
	flat.resize(static_cast<size_t>(header[1]));
	if (!ReadAll(socket, flat.data(), flat.size()))
		return -1;
	bench::Step("send", records, double(NowNanoseconds() - header[0]) / 1e6);
	bench::Stopwatch clock;
	std::string why;
	if (message->Unflatten(std::move(flat), &why) != B_OK) {
		fprintf(stderr, "the message does not unflatten: %s\n", why.c_str());
		return -1;
	}
	double unflatten = clock.Lap();
	bench::Step("unflatten", records, unflatten);
	return unflatten;
}

// What freqchart does with a 'QVda' that arrived, step by step.
double ShowReceived(BMessage* message, long records, bench::Plotter* plotter)
{
	bench::Stopwatch clock;
	std::vector<std::unique_ptr<QVData>> sets = DataSetsOf(*message, kSkipUnknown);
	double instantiate = clock.Lap();
	bench::Step("instantiate", records, instantiate);
	message->MakeEmpty();
	clock.Lap();
	for (std::unique_ptr<QVData>& data : sets)
		plotter->window->AddDisplay(plotter->sets.AddSet(data.release()));
	plotter->window->Recalculate();
	plotter->window->RecalcGroups();
	double recalculate = clock.Lap();
	bench::Step("recalculate and group", records, recalculate);
	// 30 ms a million values; bench_recalculate times its parts.
	if (records >= 1000000)
		bench::Target("recalculate and group", records, 30.0 * double(records) / 1e6);
	plotter->Draw();
	double draw = clock.Lap();
	bench::Step("first draw", records, draw);
	return instantiate + recalculate + draw;
}

void SaveAndOpen(const char* folder, long records, bench::Plotter* shown, bench::Plotter* opened)
{
	bench::Stopwatch clock;
	std::vector<const QVData*> sets;
	for (long i = 0; i < shown->sets.NumSets(); i++)
		sets.push_back(shown->sets.DataSet(i));
	auto document = std::make_unique<BMessage>();
	std::string whyNot;
	status_t saved = ArchiveDataSets(sets, document.get(), &whyNot);
	if (saved == B_OK)
		saved = SaveDocument(folder, "bench.qvdoc", *document, kBenchProgram);
	bench::Step("save document", records, clock.Lap());
	document.reset();
	if (saved != B_OK) {
		fprintf(stderr, "the document was not saved\n");
		return;
	}
	clock.Lap();
	BMessage read;
	if (ReadDocument(entry_ref(folder, "bench.qvdoc"), &read) != B_OK) {
		fprintf(stderr, "the document was not read\n");
		return;
	}
	opened->window->AddDocumentSets(DataSetsOf(read, kStopAtUnknown), SetLooksOf(read), {});
	opened->Draw();
	bench::Step("open document", records, clock.Lap());
}

} // namespace

int main(int argc, char** argv)
{
	const long records = bench::RecordCount(argc, argv);
	int sockets[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
		perror("socketpair");
		return 1;
	}
	fflush(stdout);
	pid_t sender = fork();
	if (sender == 0) {
		close(sockets[0]);
		RegisterDataModelClasses();
		_exit(Send(sockets[1], records));
	}
	close(sockets[1]);

	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	char folder[] = "/tmp/qv-bench-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return 1;
	setenv("XDG_CONFIG_HOME", folder, 1);
	QApplication application(argc, argv);
	interface_kit_init();
	RegisterDataModelClasses();
	auto shown = std::make_unique<bench::Plotter>();
	auto opened = std::make_unique<bench::Plotter>();

	BMessage message;
	double unflatten = Receive(sockets[0], records, &message);
	int status = 0;
	waitpid(sender, &status, 0);
	if (unflatten < 0 || status != 0)
		return 1;
	double shownAfter = ShowReceived(&message, records, shown.get());
	bench::Step("received to first drawn", records, shownAfter);
	bench::Step("arrived to first drawn", records, unflatten + shownAfter);
	if (records >= 1000000) {
		bench::Target("received to first drawn", records, 300.0 * double(records) / 1e6);
		bench::Target("arrived to first drawn", records, 300.0 * double(records) / 1e6);
	}
	SaveAndOpen(folder, records, shown.get(), opened.get());
	opened.reset();
	shown.reset();
	std::string command = std::string("rm -rf ") + folder;
	return system(command.c_str()) == 0 ? 0 : 1;
}
