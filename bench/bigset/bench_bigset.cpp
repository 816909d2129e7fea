// A set of a hundred million records (or the count given) in one plotter,
// each step a user takes timed once: the set built in memory as a plotter
// receives it, added and recalculated, grouped and regrouped (freqchart),
// drawn for the first time, zoomed into and redrawn, sent 100,000 marks as
// markdesk sends them (keys) that are applied, recalculated and redrawn, and
// saved as a document, then as a data file that is opened again. Prints one
// "step" line per step (BenchUtil.h) and the resident memory. One plotter a
// run: `bench_bigset freqchart 100000000`.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <algorithm>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The records before Qt, whose "slots" would otherwise replace a name of theirs.
#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

#include "bench/BenchUtil.h"
#include "bench/PlotBench.h"
#include "bench/datamodel/BenchSet.h"
#include "fitchart/QVRegrWindow.h"
#include "fitchart/QVZoziRaze.h"
#include "fitchart/model/QVRegrSets.h"
#include "freqchart/QVDistWindow.h"
#include "freqchart/QVRuvaZoze.h"
#include "freqchart/model/QVDistSets.h"
#include "platform/app/LooperLock.h"
#include "platform/support/Parallel.h"
#include "platform/support/TypeConstants.h"
#include "plotwindow/DataFileSets.h"
#include "plotwindow/PlotDocument.h"
#include "plotwindow/PlotWindow.h"
#include "plotwindow/ReferencedSets.h"
#include "services/broadcast/SuiteProtocol.h"

namespace {

constexpr long kMarks = 100000;

const SPlotProgram kBenchProgram = {"application/x-ruvazoze-native", "application/x-vnd.qv-bench",
                                    "bench.prf", "Bench"};

// `fields` float fields a record: the first normal about 850, the second (when
// there) 2 × the first + 5 with noise. The records are made and filled on
// several threads and added in order, keys ascending, as a received set's are.
QVData* BigSet(long count, short fields)
{
	auto* data = new QVData;
	data->SetSetName("Hundred million");
	for (short f = 0; f < fields; f++) {
		auto* type = new QVDataType(B_FLOAT_TYPE);
		type->SetFieldName(f == 0 ? "Speed" : "Response");
		data->AddField(type);
	}
	std::vector<QVDataRec*> records(static_cast<size_t>(count));
	QVDataRec::MakeRecords(count, fields, QVDataRec::MakeKeys(count), records.data());
	// A generator of its own for each run of kRun records: the same set on
	// any number of cores.
	constexpr long kRun = 1 << 20;
	ParallelForEach(size_t((count + kRun - 1) / kRun), [&](size_t run) {
		const long from = long(run) * kRun;
		const long to = std::min(count, from + kRun);
		std::mt19937 random(uint32(run) + 11);
		std::normal_distribution<float> value(850, 80);
		std::normal_distribution<float> noise(0, 10);
		for (long i = from; i < to; i++) {
			float x = value(random);
			records[size_t(i)]->SetFieldValue(0, x);
			if (fields > 1)
				records[size_t(i)]->SetFieldValue(1, 2 * x + 5 + noise(random));
		}
	});
	for (QVDataRec* record : records)
		data->AddRecord(record);
	data->SetXYZFields(0, fields > 1 ? 1 : -1, -1);
	return data;
}

// The marks message markdesk broadcasts: `count` keys of records spread over
// the whole set in no order, a status and a colour; flattened and read back as
// it arrives.
BMessage MarksFor(const QVData& data, long count)
{
	BMessage marks(kMsgMarks);
	marks.AddInt16(kMarkStatusField, eDataMarked);
	marks.AddInt32(kMarkColorField, 0x0000FF00);
	std::mt19937_64 random(5);
	std::uniform_int_distribution<long> position(0, data.NumRecords() - 1);
	for (long i = 0; i < count; i++)
		marks.AddInt64(kRecordKeysField, data.DataRecord(position(random))->Key());
	std::vector<char> flat(size_t(marks.FlattenedSize()));
	marks.Flatten(flat.data(), ssize_t(flat.size()));
	BMessage arrived;
	arrived.Unflatten(flat.data());
	return arrived;
}

// As the application takes marks: an undo step begun (every record's look
// taken) and the marks applied, with the window locked.
void ApplyMarks(PlotWindow* window, QVData* data, BMessage* marks)
{
	LooperLock lock(window);
	window->BeginUndoStep();
	data->MarkData(marks);
}

// The records the marks changed found and kept as the step.
void EndUndoStep(PlotWindow* window)
{
	LooperLock lock(window);
	window->EndUndoStep();
}

void Resident(const char* what, long records)
{
	size_t bytes = bench::ResidentBytes();
	printf("resident\t%s\t%ld\t%.0f MB\t%.1f B a record\n", what, records, double(bytes) / 1e6,
	       double(bytes) / double(records));
	fflush(stdout);
}

// A zoom as a plain drag over the middle half of the plot both ways makes it.
void Zoom(KGStdGraph* plot)
{
	BRect frame = plot->PlotFrame();
	float w = frame.Width() / 4;
	float h = frame.Height() / 4;
	plot->ReScaleTo(BRect(frame.left + w, frame.top + h, frame.right - w, frame.bottom - h));
}

// As a document, refused once its one message would pass what a message
// holds; then as a data file, which has no such limit, and opened again.
void Save(const QVData* data, long records)
{
	char folder[] = "/tmp/qv-bench-XXXXXX";
	if (mkdtemp(folder) == nullptr) {
		printf("refused\tsave\t%ld\t%s\n", records, strerror(errno));
		return;
	}
	bench::Stopwatch clock;
	BMessage document;
	std::string whyNot;
	status_t saved = ArchiveDataSets(std::vector<const QVData*>{data}, &document, &whyNot);
	if (saved == B_OK)
		saved = SaveDocument(folder, "bench.qvdoc", document, kBenchProgram);
	unlink((std::string(folder) + "/bench.qvdoc").c_str());
	bench::Step("save document", records, clock.Lap());
	if (saved != B_OK)
		printf("refused\tsave document\t%ld\t%s\n", records,
		       whyNot.empty() ? strerror_status(saved) : whyNot.c_str());
	document = BMessage();
	clock.Lap();

	whyNot.clear();
	saved = SaveDataFile(folder, "bench.qvd2", {data}, kBenchProgram.signature, &whyNot);
	bench::Step("save data file", records, clock.Lap());
	if (saved == B_OK) {
		struct stat info;
		if (stat((std::string(folder) + "/bench.qvd2").c_str(), &info) == 0)
			printf("file\tsave data file\t%ld\t%.0f MB\n", records, double(info.st_size) / 1e6);
		std::vector<std::unique_ptr<QVData>> read;
		std::string why;
		clock.Lap();
		status_t opened = ReadDataFileAt(entry_ref(folder, "bench.qvd2"), "it", &read, &why);
		bench::Step("open data file", records, clock.Lap());
		if (opened != B_OK || read.size() != 1 || read[0]->NumRecords() != data->NumRecords())
			printf("refused\topen data file\t%ld\t%s\n", records,
			       opened != B_OK ? why.c_str() : "not the records saved");
	} else {
		printf("refused\tsave data file\t%ld\t%s\n", records, whyNot.c_str());
	}
	unlink((std::string(folder) + "/bench.qvd2").c_str());
	rmdir(folder);
}

void Freqchart(long records)
{
	bench::PlotWindowBench<QVDistWindow, QVDistSets> plotter;
	bench::Stopwatch clock;
	QVData* data = BigSet(records, 1);
	bench::Step("build set", records, clock.Lap());
	Resident("set built", records);
	plotter.window->AddDisplay(plotter.sets.AddSet(data));
	plotter.window->Recalculate();
	bench::Step("recalculate", records, clock.Lap());
	plotter.window->RecalcGroups();
	bench::Step("group", records, clock.Lap());
	BMessage width(kMsgGroupSize);
	width.AddFloat(kGroupWidthField, 5);
	{
		LooperLock lock(plotter.window);
		plotter.window->MessageReceived(&width);
	}
	bench::Step("regroup", records, clock.Lap());
	plotter.Draw();
	bench::Step("first draw", records, clock.Lap());
	Zoom(plotter.window->Plot());
	plotter.Draw();
	bench::Step("zoom redraw", records, clock.Lap());
	for (EDistType type : {eDistPercentile, eDistProbit}) {
		plotter.sets.SetDistType(type);
		plotter.window->RecalcGroups();
		clock.Lap();
		plotter.Draw();
		bench::Step(type == eDistPercentile ? "percentile redraw" : "probit redraw", records,
		            clock.Lap());
	}
	plotter.sets.SetDistType(eDistHistogram);
	plotter.window->RecalcGroups();
	BMessage marks = MarksFor(*data, kMarks);
	clock.Lap();
	ApplyMarks(plotter.window, data, &marks);
	bench::Step("100,000 marks applied", records, clock.Lap());
	plotter.window->Recalculate();
	plotter.window->RecalcGroups();
	bench::Step("marks recalculated", records, clock.Lap());
	EndUndoStep(plotter.window);
	bench::Step("undo step made", records, clock.Lap());
	plotter.Draw();
	bench::Step("marks drawn", records, clock.Lap());
	Resident("drawn and marked", records);
	Save(data, records);
}

void Fitchart(long records)
{
	bench::PlotWindowBench<QVRegrWindow, QVRegrSets> plotter;
	bench::Stopwatch clock;
	QVData* data = BigSet(records, 2);
	bench::Step("build set", records, clock.Lap());
	Resident("set built", records);
	plotter.window->AddDisplay(plotter.sets.AddSet(data));
	{
		LooperLock lock(plotter.window);
		plotter.window->Plot()->Rescale();
	}
	bench::Step("recalculate", records, clock.Lap());
	plotter.Draw();
	bench::Step("first draw", records, clock.Lap());
	Zoom(plotter.window->Plot());
	plotter.Draw();
	bench::Step("zoom redraw", records, clock.Lap());
	BMessage marks = MarksFor(*data, kMarks);
	clock.Lap();
	ApplyMarks(plotter.window, data, &marks);
	bench::Step("100,000 marks applied", records, clock.Lap());
	plotter.sets.Recalculate();
	bench::Step("marks recalculated", records, clock.Lap());
	EndUndoStep(plotter.window);
	bench::Step("undo step made", records, clock.Lap());
	plotter.window->ReDraw();
	plotter.Draw();
	bench::Step("marks drawn", records, clock.Lap());
	Resident("drawn and marked", records);
	Save(data, records);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2 || (strcmp(argv[1], "freqchart") != 0 && strcmp(argv[1], "fitchart") != 0)) {
		fprintf(stderr, "usage: bench_bigset freqchart|fitchart [RECORDS]\n");
		return 2;
	}
	const bool freqchart = strcmp(argv[1], "freqchart") == 0;
	const long records = argc > 2 ? strtol(argv[2], nullptr, 10) : 100000000;
	return InPlotPrograms(argc, argv, [&] {
		printf("plotter\t%s\n", argv[1]);
		if (freqchart)
			Freqchart(records);
		else
			Fitchart(records);
		return 0;
	});
}
