// Reading back what a print job wrote to a PDF file, with poppler's tools.
#pragma once

#include <string>
#include <vector>

// The number of pages, 0 when the file is not a PDF.
int PdfPageCount(const std::string& path);
// The text of page `page` (1 …), or of every page when 0, in reading order.
std::string PdfText(const std::string& path, int page = 0);
// The size of page `page` (1 …) in points, rounded: 595 × 842 for A4
// upright. False when the file has no such page.
bool PdfPageSize(const std::string& path, int page, int* width, int* height);

struct SPdfWord
{
	std::string text;
	double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// The words of page `page` (1 …), each with its box in points from the
// paper's top-left corner, in the order pdftotext finds them.
std::vector<SPdfWord> PdfWords(const std::string& path, int page);
