// qvtestapp: a small program for the whole-program tests. It registers under
// $QV_TEST_SIGNATURE (single launch unless $QV_TEST_MULTIPLE is set) and keeps
// every message it receives in $QV_TEST_OUT as "<pid>-0001.msg", … With
// $QV_TEST_HANG it never registers: it notes its pid in "hung.pid" and sleeps.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/qvsend/RecordingApplication.h"

int main()
{
	const char* folder = getenv("QV_TEST_OUT");
	const char* signature = getenv("QV_TEST_SIGNATURE");
	if (folder == nullptr || signature == nullptr) {
		fprintf(stderr, "qvtestapp: QV_TEST_OUT and QV_TEST_SIGNATURE must be set\n");
		return 1;
	}
	if (getenv("QV_TEST_HANG") != nullptr) {
		FILE* file = fopen((std::string(folder) + "/hung.pid").c_str(), "w");
		if (file != nullptr) {
			fprintf(file, "%d\n", int(getpid()));
			fclose(file);
		}
		sleep(20);
		return 0;
	}
	uint32 flags = getenv("QV_TEST_MULTIPLE") != nullptr ? B_MULTIPLE_LAUNCH : B_SINGLE_LAUNCH;
	RecordingApplication application(signature, flags, folder, std::to_string(getpid()) + "-");
	if (application.InitCheck() != B_OK)
		return 1;
	application.Run();
	return 0;
}
