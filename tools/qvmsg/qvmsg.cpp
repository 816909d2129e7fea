// qvmsg: prints the suite's files as a tree or as JSON, and builds a flattened
// message from JSON.
//
//   qvmsg dump FILE        the indented tree
//   qvmsg json FILE        the JSON form on stdout
//   qvmsg build JSON OUT   a flattened message from the JSON form
// FILE and JSON may be '-' for standard input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/storage/TemporaryFile.h"
#include "platform/support/BMessage.h"
#include "platform/support/MessageDump.h"
#include "services/options/CommandLine.h"
#include "tools/common/ToolInput.h"
#include "tools/qvmsg/FileReaders.h"
#include "tools/qvmsg/MessageJson.h"

using json = nlohmann::ordered_json;

static int Fail(const std::string& file, const std::string& what)
{
	fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
	return 1;
}

static int Show(const std::string& path, bool asJson)
{
	ByteBuffer bytes;
	std::string why;
	if (!ReadInput(path, &bytes, &why))
		return Fail(InputName(path), why);
	std::string_view view(bytes.data(), bytes.size());
	if (IsDataFile(view)) {
		if (!ShowDataFile(view, asJson, stdout, &why))
			return Fail(InputName(path), why);
		return 0;
	}
	status_t status = asJson ? WriteMessageJson(bytes.data(), bytes.size(), stdout, &why)
	                         : DumpFlattened(bytes.data(), bytes.size(), stdout, &why);
	if (status != B_OK)
		return Fail(InputName(path), "not a flattened message: " + why);
	return 0;
}

// Writes through a temporary file, so OUT appears whole or not at all.
static int Build(const std::string& input, const std::string& output)
{
	ByteBuffer text;
	std::string why;
	if (!ReadInput(input, &text, &why))
		return Fail(InputName(input), why);
	json object = json::parse(text.data(), text.data() + text.size(), nullptr, false);
	if (object.is_discarded())
		return Fail(InputName(input), "not valid JSON");
	BMessage message;
	if (!MessageFromJson(object, &message, &why))
		return Fail(InputName(input), why);
	ssize_t size = message.FlattenedSize();
	if (uint64(size) > uint64(INT32_MAX))
		return Fail(output, MessageTooBig(uint64(size)));
	TemporaryFile file(output);
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = message.Flatten(&file);
	if (status == B_OK)
		status = file.Replace();
	if (status != B_OK)
		return Fail(output, strerror_status(status));
	return 0;
}

static int Run(int argc, char** argv)
{
	CommandLine line("qvmsg", "Prints the suite's files as a tree or as JSON, and builds a "
	                          "flattened message from JSON.");
	CLI::App& options = line.Options();
	options.require_subcommand(1);
	std::string file, input, output;
	CLI::App* dump = options.add_subcommand("dump", "Print FILE as an indented tree");
	dump->add_option("FILE", file, "a flattened message or a version-2 data file ('-' reads stdin)")
	    ->required();
	CLI::App* asJson = options.add_subcommand("json", "Print FILE as JSON");
	asJson
	    ->add_option("FILE", file, "a flattened message or a version-2 data file ('-' reads stdin)")
	    ->required();
	CLI::App* build = options.add_subcommand("build", "Write a flattened message from JSON");
	build->add_option("JSON", input, "the JSON form of a message ('-' reads stdin)")->required();
	build->add_option("OUT", output, "the file written")->required();
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	if (build->parsed())
		return Build(input, output);
	return Show(file, asJson->parsed());
}

// The libraries underneath may throw (out of memory, the JSON library); that
// ends the run with one line naming the file, never an abort.
int main(int argc, char** argv)
{
	try {
		return Run(argc, argv);
	} catch (const std::exception& exception) {
		fflush(stdout);
		return Fail(argc >= 3 ? argv[2] : "qvmsg", exception.what());
	}
}
