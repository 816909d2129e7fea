// qvsend: hands flattened message files to running programs of the suite, or
// listens under a signature and keeps what arrives.
//
//   qvsend PATTERN FILE…           broadcast each file to every program whose
//                                  signature contains PATTERN
//   qvsend --launch SIGNATURE FILE launch SIGNATURE with the file as its message
//   qvsend --listen SIGNATURE DIR  write every message received into DIR as
//                                  0001.msg, 0002.msg, … until told to quit
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

#include "BApplication.h"
#include "BRoster.h"
#include "BroadcastToClients.h"
#include "RecordingApplication.h"

namespace {

int Usage()
{
	fprintf(stderr, "usage: qvsend PATTERN FILE…\n"
	                "       qvsend --launch SIGNATURE FILE\n"
	                "       qvsend --listen SIGNATURE DIR\n");
	return 1;
}

bool ReadMessageFile(const char* path, BMessage* message)
{
	std::ifstream file(path, std::ios::binary);
	if (!file) {
		fprintf(stderr, "qvsend: %s: cannot be read\n", path);
		return false;
	}
	std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
	                        std::istreambuf_iterator<char>());
	std::string whyNot;
	if (message->Unflatten(bytes.data(), bytes.size(), &whyNot) != B_OK) {
		fprintf(stderr, "qvsend: %s: not a flattened message (%s)\n", path, whyNot.c_str());
		return false;
	}
	return true;
}

// Every file is checked before anything is sent, so a bad one sends nothing.
int Broadcast(const char* pattern, int count, char** paths)
{
	std::vector<BMessage> messages(static_cast<size_t>(count));
	for (int index = 0; index < count; ++index) {
		if (!ReadMessageFile(paths[index], &messages[size_t(index)]))
			return 1;
	}
	for (const BMessage& message : messages)
		BroadcastToClients(pattern, new BMessage(message));
	return 0;
}

int Launch(const char* signature, const char* path)
{
	BMessage message;
	if (!ReadMessageFile(path, &message))
		return 1;
	status_t status = be_roster->Launch(signature, &message);
	if (status == B_OK)
		return 0;
	if (status == B_ENTRY_NOT_FOUND)
		fprintf(stderr, "qvsend: no program is known for %s\n", signature);
	else if (status == B_BAD_VALUE)
		fprintf(stderr, "qvsend: %s is not an application signature\n", signature);
	else
		fprintf(stderr, "qvsend: could not launch %s: %s\n", signature, strerror_status(status));
	return 1;
}

int Listen(const char* signature, const char* folder)
{
	struct stat info
	{
	};
	if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
		fprintf(stderr, "qvsend: %s: not a directory\n", folder);
		return 1;
	}
	RecordingApplication application(signature, B_MULTIPLE_LAUNCH | B_ARGV_ONLY, folder);
	if (application.InitCheck() != B_OK)
		return 1;
	application.Run();
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc == 4 && strcmp(argv[1], "--launch") == 0)
		return Launch(argv[2], argv[3]);
	if (argc == 4 && strcmp(argv[1], "--listen") == 0)
		return Listen(argv[2], argv[3]);
	if (argc >= 3 && argv[1][0] != '-')
		return Broadcast(argv[1], argc - 2, argv + 2);
	return Usage();
}
