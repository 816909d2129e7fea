// qvsend: hands flattened message files to running programs of the suite, or
// listens under a signature and keeps what arrives.
//
//   qvsend PATTERN FILE…           broadcast each file to every program whose
//                                  signature contains PATTERN; exits 1 naming
//                                  each program that did not take them all;
//                                  FILE "-" is standard input; a version-2
//                                  data file goes as a reference to it
//   qvsend --launch SIGNATURE FILE launch SIGNATURE with the file as its message
//   qvsend --listen SIGNATURE DIR  write every message received into DIR as
//                                  0001.msg, 0002.msg, … until told to quit
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/app/BApplication.h"
#include "platform/app/BRoster.h"
#include "platform/storage/SetsByReference.h"
#include "platform/support/GuardedMain.h"
#include "platform/support/MessageFrame.h"
#include "services/broadcast/BroadcastToClients.h"
#include "services/options/CommandLine.h"
#include "tools/common/ToolInput.h"
#include "tools/qvsend/RecordingApplication.h"

namespace {

// Whether the file starts as a version-2 data file does ('DFv2').
bool IsDataFile(const char* path)
{
	char magic[4] = {};
	FILE* file = strcmp(path, "-") == 0 ? nullptr : fopen(path, "rb");
	if (file == nullptr)
		return false;
	bool read = fread(magic, 1, sizeof(magic), file) == sizeof(magic);
	fclose(file);
	return read && memcmp(magic, "2vFD", 4) == 0;
}

// A version-2 data file, of any size, is sent as a reference to it, as a
// plotter opens one from the desktop.
bool ReadMessageFile(const char* path, BMessage* message)
{
	ByteBuffer bytes;
	std::string whyNot;
	std::string name = InputName(path);
	if (IsDataFile(path)) {
		if (MakeFileReference(path, message, &whyNot) == B_OK)
			return true;
		fprintf(stderr, "qvsend: %s\n", whyNot.c_str());
		return false;
	}
	if (!ReadInput(path, &bytes, &whyNot)) {
		fprintf(stderr, "qvsend: %s: cannot be read: %s\n", name.c_str(), whyNot.c_str());
		return false;
	}
	if (message->Unflatten(std::move(bytes), &whyNot) != B_OK) {
		fprintf(stderr, "qvsend: %s: not a flattened message (%s)\n", name.c_str(), whyNot.c_str());
		return false;
	}
	return true;
}

// Without a private roster folder there is nobody to reach.
bool CheckRosterFolder()
{
	std::string folder;
	std::string whyNot;
	if (BRoster::RosterDirectory(&folder, &whyNot) == B_OK)
		return true;
	fprintf(stderr, "qvsend: %s\n", whyNot.c_str());
	return false;
}

// A message larger than one between programs may be is not sent in part.
bool CheckSendable(const char* path, const BMessage& message)
{
	uint64 size = uint64(message.FlattenedSize());
	if (size <= MessageFrame::kMaxMessageSize)
		return true;
	fprintf(stderr, "qvsend: %s: %s\n", path,
	        MessageTooBig(size, MessageFrame::kMaxMessageSize).c_str());
	return false;
}

// Every file is checked before anything is sent, so a bad one sends nothing.
int Broadcast(const char* pattern, int count, char** paths)
{
	std::vector<BMessage> messages(static_cast<size_t>(count));
	std::vector<const BMessage*> sent;
	for (int index = 0; index < count; ++index) {
		if (!ReadMessageFile(paths[index], &messages[size_t(index)]) ||
		    !CheckSendable(paths[index], messages[size_t(index)]))
			return 1;
		sent.push_back(&messages[size_t(index)]);
	}
	if (!CheckRosterFolder())
		return 1;
	std::vector<BroadcastFailure> failures = BroadcastToClients(pattern, sent);
	for (const BroadcastFailure& failure : failures) {
		fprintf(stderr, "qvsend: %s %s (team %d): %s\n",
		        failure.status == B_DELIVERED_LATE ? "late to" : "could not deliver to",
		        failure.signature.c_str(), int(failure.team), strerror_status(failure.status));
	}
	return failures.empty() ? 0 : 1;
}

int Launch(const char* signature, const char* path)
{
	BMessage message;
	if (!ReadMessageFile(path, &message) || !CheckSendable(path, message) || !CheckRosterFolder())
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

int Run(int argc, char** argv)
{
	CommandLine line("qvsend", "Hands flattened message files to running programs of the suite, "
	                           "or listens under a signature and keeps what arrives.");
	CLI::App& options = line.Options();
	options.footer("Forms:\n"
	               "  qvsend PATTERN FILE…\n"
	               "  qvsend --launch SIGNATURE FILE\n"
	               "  qvsend --listen SIGNATURE DIR");
	std::string launch, listen;
	std::vector<std::string> arguments;
	CLI::Option* launching =
	    options
	        .add_option("--launch", launch,
	                    "start SIGNATURE with FILE as its message (a running single-launch "
	                    "program takes it)")
	        ->type_name("SIGNATURE");
	options
	    .add_option("--listen", listen,
	                "run as SIGNATURE and write every message received into DIR as 0001.msg, "
	                "0002.msg, … until told to quit")
	    ->type_name("SIGNATURE")
	    ->excludes(launching);
	options.add_option("ARGUMENTS", arguments,
	                   "PATTERN FILE…: each file to every running program whose signature "
	                   "contains PATTERN (FILE - is standard input; a version-2 data file goes "
	                   "as a reference to it); FILE after --launch; DIR "
	                   "after --listen");
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	if (!launch.empty() || !listen.empty()) {
		const char* what = !launch.empty() ? "--launch takes one FILE" : "--listen takes one DIR";
		if (arguments.size() != 1)
			return line.Refuse(what);
		return !launch.empty() ? Launch(launch.c_str(), arguments[0].c_str())
		                       : Listen(listen.c_str(), arguments[0].c_str());
	}
	if (arguments.size() < 2)
		return line.Refuse("give a PATTERN and at least one FILE");
	std::vector<char*> paths;
	for (size_t index = 1; index < arguments.size(); ++index)
		paths.push_back(arguments[index].data());
	return Broadcast(arguments[0].c_str(), int(paths.size()), paths.data());
}

} // namespace

int main(int argc, char** argv)
{
	return RunGuarded("qvsend", [&] { return Run(argc, argv); });
}
