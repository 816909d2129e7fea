// qvstats FILE: the statistics the two plot programs' panels show for each data
// set of a plot document or old data file, as JSON on stdout.
#include <cstdio>
#include <iostream>
#include <string>

#include "StatsReport.h"

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qvstats FILE\n");
		return 2;
	}
	BMessage message;
	std::string why;
	nlohmann::ordered_json report;
	if (!ReadMessageFile(argv[1], &message, &why) || !StatsReport(message, &report, &why)) {
		fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
		return 1;
	}
	std::cout << report.dump(2) << "\n";
	return 0;
}
