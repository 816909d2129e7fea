// qvmsg run as a user runs it, on files it has to stream: the time and the peak
// resident memory of the process for `json` and `dump` of
//   - a data set of 2,000,000 records as an old data file (about 300 MB), and
//   - a 4 MB message nested 63 levels deep.
// The files are written into the build folder and removed afterwards.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchUtil.h"
#include "platform/support/BMessage.h"
#include "services/broadcast/SuiteProtocol.h"

// Writes two flattened messages to disk, then runs the qvmsg binary on each, one process at a
// time. WriteDataSet and WriteDeep both finish in WriteFile, and Run needs the finished file,
// because it also measures its size for the report. Time is taken around fork and wait4, and peak
// memory comes from the usage record of that one child.
static const int kRecords = 2000000;

static void WriteFile(const BMessage& message, const std::string& path)
{
	BMallocIO flat;
	message.Flatten(&flat);
	FILE* out = fopen(path.c_str(), "wb");
	fwrite(flat.Buffer(), 1, flat.BufferLength(), out);
	fclose(out);
}

static void WriteDataSet(const std::string& path)
{
	BMessage set('QVDt');
	set.AddString("class", "QVData");
	set.AddString("dsname", "bench");
	BMessage record;
	char name[32];
	// One BMessage serves for every record, so it is emptied first; otherwise the fields of
	// earlier records would pile up in it.
	for (int i = 0; i < kRecords; i++) {
		record.MakeEmpty();
		record.what = 'QVrc';
		record.AddString("class", "QVDataRec");
		record.AddInt64("drkey", 1700000000000000LL + i);
		snprintf(name, sizeof(name), "record %d", i);
		record.AddString("drname", name);
		record.AddInt16("drnumf", 2);
		record.AddInt16("drstat", int16(i % 4));
		double x = i * 0.5, y = i * 0.25;
		// Adding twice under one name makes a field of two values, in step with drnumf and the two
		// drvalid flags: record 3 holds 1.5 and 0.75.
		record.AddData("drdata", B_ANY_TYPE, &x, sizeof(x));
		record.AddData("drdata", B_ANY_TYPE, &y, sizeof(y));
		record.AddBool("drvalid", true);
		record.AddBool("drvalid", true);
		set.AddMessage("qvrecs", &record);
	}
	BMessage document(kMsgDataSets);
	document.AddMessage(kDataSetField, &set);
	WriteFile(document, path);
}

static void WriteDeep(const std::string& path)
{
	BMessage message('leaf');
	std::string block(4 * 1024 * 1024, 'x');
	message.AddData("bulk", B_RAW_TYPE, block.data(), ssize_t(block.size()), false);
	// Each pass puts the message so far inside a new one, so the 4 MiB leaf ends up within 63
	// 'nest' messages.
	for (int depth = 0; depth < 63; depth++) {
		BMessage outer('nest');
		outer.AddMessage("in", &message);
		message = outer;
	}
	WriteFile(message, path);
}

static void Run(const char* what, const std::string& path)
{
	// Text still buffered here would be copied into the child by fork and printed a second time.
	fflush(stdout);
	auto start = std::chrono::steady_clock::now();
	pid_t pid = fork();
	if (pid == 0) {
		freopen("/dev/null", "w", stdout);
		execl(QVMSG_PATH, "qvmsg", what, path.c_str(), nullptr);
		// Reached only when execl fails; status 127 then makes the report line end in "(failed)".
		_exit(127);
	}
	int status;
	rusage usage;
	wait4(pid, &status, 0, &usage);
	double seconds =
	    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	FILE* file = fopen(path.c_str(), "rb");
	fseek(file, 0, SEEK_END);
	double size = double(ftell(file));
	fclose(file);
	// Linux gives ru_maxrss in KiB: 307200 prints as 300.0 MiB, and as 2.00 x for a 150 MiB file.
	printf("qvmsg %-4s %-14s %8.1f MiB: %6.2f s, peak resident %7.1f MiB = %.2f x the file%s\n",
	       what, path.substr(path.rfind('/') + 1).c_str(), bench::MiB(size_t(size)), seconds,
	       double(usage.ru_maxrss) / 1024.0, double(usage.ru_maxrss) * 1024.0 / size,
	       WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  (failed)");
}

int main()
{
	std::string dataSet = std::string(QV_BINARY_DIR) + "/bench/qvmsg-dataset.qvdata";
	std::string deep = std::string(QV_BINARY_DIR) + "/bench/qvmsg-deep.msg";
	WriteDataSet(dataSet);
	WriteDeep(deep);
	for (const std::string& path : {dataSet, deep}) {
		Run("json", path);
		Run("dump", path);
	}
	remove(dataSet.c_str());
	remove(deep.c_str());
	return 0;
}
