// CommandLine: CLI11's parse, with its outcomes turned into the suite's
// answers.
#include "services/options/CommandLine.h"

#include <cctype>
#include <cstdio>

namespace {

// CLI11's reason in the suite's words: "--export: 1 required TEXT missing"
// is "--export needs a value"; the others start in lower case.
std::string Reason(const CLI::ParseError& error)
{
	std::string text = error.what();
	size_t colon = text.find(": ");
	if (error.get_name() == "ArgumentMismatch" && colon != std::string::npos &&
	    text.find("required", colon) != std::string::npos &&
	    text.find("missing", colon) != std::string::npos)
		return text.substr(0, colon) + " needs a value";
	// A second capital marks an abbreviation or an upper-case name, which keeps its first letter;
	// "The" becomes "the".
	if (text.size() > 1 && isupper(text[0]) && !isupper(text[1]))
		text[0] = char(tolower(text[0]));
	return text;
}

std::string Quoted(const std::string& text)
{
	return "\"" + text + "\"";
}

} // namespace

CommandLine::CommandLine(const char* program, const std::string& summary)
    : fProgram(program), fOptions(summary, program)
{
	fOptions.set_help_flag("-h,--help", "Print this help and exit");
	fOptions.set_version_flag("--version", fProgram + " " + Version(),
	                          "Print the program's version and exit");
	// Options copy these defaults when they are added, so this has to be set before a program adds
	// its own through Options().
	fOptions.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
	// Stops CLI11 from throwing over arguments that fit nothing; Parse finds them through _Extra
	// and words the refusal itself.
	fOptions.allow_extras();
}

const char* CommandLine::Version()
{
	return QV_VERSION;
}

// The help and version outcomes are exceptions derived from ParseError, so their handlers must
// come before its own.
int CommandLine::Parse(int argc, char** argv)
{
	try {
		fOptions.parse(argc, argv);
	} catch (const CLI::CallForHelp&) {
		return _PrintHelp(fOptions.help());
	} catch (const CLI::CallForAllHelp&) {
		return _PrintHelp(fOptions.help("", CLI::AppFormatMode::All));
	} catch (const CLI::CallForVersion& version) {
		printf("%s\n", version.what());
		return 0;
	} catch (const CLI::ParseError& error) {
		// An unknown option says more than what its absence left missing.
		std::string extra = _Extra();
		// With a required FILE missing and "--colour" given, the line names "--colour". A stray
		// "b.csv" does not start with a dash, so CLI11's own reason is given instead.
		return Refuse(extra.empty() || extra[0] != '-' ? Reason(error) : _ExtraReason(extra));
	}
	// A parse that succeeds may still have left arguments over, and they refuse the command line
	// too.
	std::string extra = _Extra();
	return extra.empty() ? -1 : Refuse(_ExtraReason(extra));
}

std::string CommandLine::_Extra()
{
	for (const std::string& extra : fOptions.remaining(true)) {
		if (extra != "--")
			return extra;
	}
	return "";
}

std::string CommandLine::_ExtraReason(const std::string& extra)
{
	// A lone "-" is no option, so it is reported as an unexpected argument.
	if (extra.size() > 1 && extra[0] == '-')
		return "unknown option " + Quoted(extra);
	return "unexpected argument " + Quoted(extra);
}

int CommandLine::_PrintHelp(const std::string& help) const
{
	fputs(help.c_str(), stdout);
	if (!help.empty() && help.back() != '\n')
		fputc('\n', stdout);
	return 0;
}

// Returns the exit status, so a program can end with the result of this call.
int CommandLine::Refuse(const std::string& why) const
{
	fprintf(stderr, "%s: %s (%s --help lists the options)\n", fProgram.c_str(), why.c_str(),
	        fProgram.c_str());
	fflush(stderr);
	return 1;
}
