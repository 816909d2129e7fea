// qvstats FILE: the statistics the two plot programs' panels show for each data
// set of a plot document, old data file or version-2 data file, as JSON on
// stdout. FILE "-" is standard input.
#include <cstdio>
#include <string>

#include "services/options/CommandLine.h"
#include "tools/common/ToolInput.h"
#include "tools/qvstats/StatsReport.h"

static int Fail(const char* file, const std::string& why)
{
	fprintf(stderr, "%s: %s\n", InputName(file).c_str(), why.c_str());
	return 1;
}

// Anything the libraries underneath throw (out of memory, the JSON library)
// ends the run with one line naming the file, never an abort.
int main(int argc, char** argv)
{
	CommandLine line("qvstats", "Prints, as JSON, the statistics the two plotters show for each "
	                            "data set of FILE.");
	std::string file;
	line.Options()
	    .add_option("FILE", file,
	                "a message or plot document holding data sets; - reads standard input")
	    ->required();
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	try {
		std::string why;
		nlohmann::ordered_json report;
		if (!FileStatsReport(file.c_str(), &report, &why))
			return Fail(file.c_str(), why);
		std::string text = report.dump(2);
		fwrite(text.data(), 1, text.size(), stdout);
		fputc('\n', stdout);
		return 0;
	} catch (const std::exception& exception) {
		return Fail(file.c_str(), exception.what());
	}
}
