// PDF pages through pdfinfo and pdftotext.
#include "tests/common/PdfPages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/common/Programs.h"

// Learns about a PDF by running pdfinfo or pdftotext through Capture and parsing the printed text
// line by line. Page count and page size check the exit code and report failure as 0 or false,
// while the text functions return whatever was parsed or printed.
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
	// A page of 0 or less sets no range, so the whole document is read.
	if (page > 0)
		arguments.insert(arguments.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
	// The final "-" sends the text to standard output, where Capture can collect it.
	arguments.insert(arguments.end(), {path, "-"});
	return Capture(arguments);
}

bool PdfPageSize(const std::string& path, int page, int* width, int* height)
{
	int exitCode = -1;
	const std::string number = std::to_string(page);
	std::istringstream info(Capture({"pdfinfo", "-f", number, "-l", number, path}, &exitCode));
	if (exitCode != 0)
		return false;
	// "Page    2 size:  420 x 595 pts (A5)"
	for (std::string line; std::getline(info, line);) {
		int found = 0;
		double w = 0, h = 0;
		// A blank in the format matches a run of spaces, so padded page numbers parse too. Width
		// and height are written only on a match, rounded to whole points: 595.28 gives 595.
		if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &found, &w, &h) == 3 &&
		    found == page) {
			*width = int(std::lround(w));
			*height = int(std::lround(h));
			return true;
		}
	}
	return false;
}

std::vector<SPdfWord> PdfWords(const std::string& path, int page)
{
	const std::string number = std::to_string(page);
	std::istringstream boxes(
	    Capture({"pdftotext", "-bbox", "-f", number, "-l", number, path, "-"}));
	std::vector<SPdfWord> words;
	// <word xMin="27.52" yMin="98.86" xMax="40.24" yMax="110.50">20</word>
	for (std::string line; std::getline(boxes, line);) {
		SPdfWord word;
		int textAt = 0;
		// %n is not counted in the result, which is 4 even when the closing "> is missing; textAt
		// then stays 0, hence the second test.
		if (std::sscanf(line.c_str(),
		                " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &word.xMin,
		                &word.yMin, &word.xMax, &word.yMax, &textAt) != 4 ||
		    textAt == 0)
			continue;
		// Without a closing tag on the line, the word takes the rest of it.
		const size_t end = line.find("</word>", size_t(textAt));
		word.text = line.substr(size_t(textAt), end == std::string::npos ? std::string::npos
		                                                                 : end - size_t(textAt));
		words.push_back(word);
	}
	return words;
}
