// upgrader's conversion of a large old data file, and markdesk opening a large
// selection. Prints the time of each.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "AppServices.h"
#include "BMessage.h"
#include "DataModel.h"
#include "QVDataConversion.h"
#include "QVDataList.h"
#include "QVMarkWindow.h"
#include "QVOldData.h"
#include "UpgradeFiles.h"

namespace {

// An old data file of one set with two float fields, in the version-1 form.
void WriteOldFile(const std::string& path, int records)
{
	BMessage set;
	set.AddString("class", "QVData");
	set.AddInt64("qvkey", 1);
	set.AddString("qvname", "Big");
	set.AddBool("qvsubs", true);
	for (const char* name : {"X", "Y"}) {
		BMessage type('QVTy');
		type.AddString("class", "QVDataType");
		type.AddInt32("qvdtype", 'FLOT');
		type.AddString("qvdtitl", name);
		type.AddInt16("qvprec", 2);
		type.AddInt16("qvrtype", 1);
		set.AddMessage("qvtypes", &type);
	}
	for (int16 role : {0, 1, -1})
		set.AddInt16("qvfsel", role);
	for (int r = 0; r < records; r++) {
		BMessage record('QVDr');
		record.AddString("class", "QVDataRec");
		// Keys run upward from 1000000, so no two records share one; a million records end at
		// 1999999.
		record.AddInt64("drkey", 1000000 + r);
		record.AddString("drname", ("r" + std::to_string(r)).c_str());
		record.AddInt16("drnumf", 2);
		record.AddInt16("drstat", 0);
		record.AddInt32("drmkcol", int32(0xFF000000));
		for (int f = 0; f < 2; f++) {
			// Each value takes an 8-byte slot: the float fills the first four bytes and the rest
			// stay zero. Record 3 holds 3.0 in X and 4.0 in Y.
			uint8 bytes[8] = {};
			float value = float(r) + f;
			memcpy(bytes, &value, sizeof(value));
			// Repeated adds under one name append, so item f of drdata and item f of drvalid
			// belong to the same field.
			record.AddData("drdata", B_ANY_TYPE, bytes, 8, true);
			record.AddBool("drvalid", true);
		}
		set.AddMessage("qvrecs", &record);
	}
	BMessage file('QVda');
	file.AddMessage("qvdataset", &set);
	std::vector<char> bytes(file.FlattenedSize());
	file.Flatten(bytes.data(), bytes.size());
	// The stream is a temporary, closed at the end of this statement, so the file is complete
	// before anything copies it.
	std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

void BM_ConvertOldFile(benchmark::State& state)
{
	// A writable array, because mkdtemp replaces the X characters in place.
	char pattern[] = "/tmp/qv-bench-XXXXXX";
	std::string dir = mkdtemp(pattern);
	std::string source = dir + "/source.qvdata";
	// Written once, before the loop; each iteration works on a copy, so the source keeps its
	// version-1 form.
	WriteOldFile(source, int(state.range(0)));
	entry_ref ref(dir.c_str(), "big.qvdata");
	for (auto _ : state) {
		state.PauseTiming();
		// The conversion writes back to the path it read, so each iteration needs a fresh old file
		// there, with no .old file left beside it. Timing is paused meanwhile.
		std::string command = "cp " + source + " " + ref.Path() + " && rm -f " + ref.Path() + ".old";
		if (system(command.c_str()) != 0)
			state.SkipWithError("copy failed");
		state.ResumeTiming();
		// Declared inside the timed part, so freeing the sets at the end of the iteration is
		// measured too.
		std::vector<std::unique_ptr<QVOldData>> sets;
		ReadOldSets(&ref, &sets);
		WriteVersion2File(&ref, sets, &QVDataConversion::ConvertSet);
	}
	state.counters["records"] = double(state.range(0));
	std::string command = "rm -rf " + dir;
	if (system(command.c_str()) != 0)
		perror("rm");
}
// A fixed count of three keeps the harness from choosing its own number of these long iterations.
BENCHMARK(BM_ConvertOldFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenSelection(benchmark::State& state)
{
	// One message serves all iterations, so building it is not timed.
	BMessage selection('Mmrk');
	for (int i = 0; i < state.range(0); i++) {
		BMessage item;
		item.AddString("class", "QVDataItem");
		item.AddInt64("qvkey", i);
		item.AddString("qvname", ("Record " + std::to_string(i)).c_str());
		item.AddString("qvitemx", "12.5");
		item.AddString("qvitemy", "3.25");
		selection.AddMessage("QVDataItem", &item);
	}
	for (auto _ : state) {
		auto* window = new QVMarkWindow(&selection, BRect(100, 100, 150, 150), "Selected Data",
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
		// Drawing and queued Qt events are run here, so they count towards the opening time
		// instead of falling into the paused part below.
		window->UpdateIfNeeded();
		QCoreApplication::processEvents();
		state.PauseTiming();
		// As in the Be API, Quit is called with the window locked and disposes of it, which is why
		// there is no delete.
		window->Lock();
		window->Quit();
		// Events left over from closing are handled while timing is paused, so they do not add to
		// the next iteration.
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_OpenSelection)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	QApplication application(argc, argv);
	// Comes before the benchmarks run, since their messages name the archived classes by string.
	RegisterDataModelClasses();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	return 0;
}
