// CommandLine: the options of one of the suite's programs, read with CLI11,
// answered the same way by every program and tool: --help prints the usage and
// the options, --version the program's name and the suite's version, both on
// stdout with exit status 0; a command line that does not read gives one line
// on stderr, "NAME: WHY (NAME --help lists the options)", and exit status 1.
//
//     CommandLine line("qvstats", "Prints the statistics of the data sets in FILE.");
//     std::string file;
//     line.Options().add_option("FILE", file, "a message or plot document");
//     if (int status = line.Parse(argc, argv); status >= 0)
//         return status;
//
// An option given twice keeps its last value. Arguments that fit no option or
// positional are refused: "unknown option \"--colour\"", "unexpected argument
// \"b.csv\"". A lone "-" is a positional (standard input, where a program
// takes it); "--" ends the options.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

class CommandLine
{
public:
	CommandLine(const char* program, const std::string& summary);

	CLI::App& Options() { return fOptions; }
	const char* Program() const { return fProgram.c_str(); }

	// Reads the command line: -1 when the program goes on, else the exit
	// status once the help, the version or the error line is printed.
	int Parse(int argc, char** argv);
	// A command line the program finds wrong itself: the error line, and 1.
	int Refuse(const std::string& why) const;

	// "1.2.0": the suite's version.
	static const char* Version();

private:
	// Prints the help on stdout, ending its last line; 0.
	int _PrintHelp(const std::string& help) const;
	// The first argument that fits nothing, or "".
	std::string _Extra();
	static std::string _ExtraReason(const std::string& extra);

	std::string fProgram;
	CLI::App fOptions;
};
