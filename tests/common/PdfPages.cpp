// PDF pages through pdfinfo and pdftotext.
#include "PdfPages.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "Programs.h"

// Runs poppler's command-line tools through Capture and reads their stdout: the count from
// pdfinfo's "Pages:" line, the text from pdftotext writing to "-".
int PdfPageCount(const std::string& path)
{
	int exitCode = -1;
	std::istringstream info(Capture({"pdfinfo", path}, &exitCode));
	if (exitCode != 0)
		return 0;
	for (std::string line; std::getline(info, line);)
		if (line.rfind("Pages:", 0) == 0)
			return std::atoi(line.c_str() + 6);
	return 0;
}

std::string PdfText(const std::string& path, int page)
{
	std::vector<std::string> arguments{"pdftotext", "-layout"};
	// The same number as first and last page picks one page; 0 passes neither option.
	if (page > 0)
		arguments.insert(arguments.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
	arguments.insert(arguments.end(), {path, "-"});
	return Capture(arguments);
}
