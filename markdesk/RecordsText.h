// The listed records as a table of text for the clipboard: a header, then a
// row per record in the list's order, the fields separated by tabs, as a
// spreadsheet pastes them.
#pragma once

#include <string>

class QVDataList;

// "Record\tX\tY\tKey\n" and "R7\t1.5\t3\t1700000000000001\n" for each row; a
// tab or line break inside a name becomes a space.
std::string RecordsAsText(const QVDataList* list);
