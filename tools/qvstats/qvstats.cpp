// qvstats FILE: the statistics the two plot programs' panels show for each data
// set of a plot document or old data file, as JSON on stdout.
#include <cstdio>
#include <string>

#include "StatsReport.h"

static int Fail(const char* file, const std::string& why)
{
	fprintf(stderr, "%s: %s\n", file, why.c_str());
	return 1;
}

// Anything the libraries underneath throw (out of memory, the JSON library)
// ends the run with one line naming the file, never an abort.
int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qvstats FILE\n");
		return 2;
	}
	try {
		BMessage message;
		std::string why;
		nlohmann::ordered_json report;
		if (!ReadMessageFile(argv[1], &message, &why) || !StatsReport(message, &report, &why))
			return Fail(argv[1], why);
		std::string text = report.dump(2);
		fwrite(text.data(), 1, text.size(), stdout);
		fputc('\n', stdout);
		return 0;
	} catch (const std::exception& exception) {
		return Fail(argv[1], exception.what());
	}
}
