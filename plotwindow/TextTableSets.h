// A table of text (a dropped CSV or TSV file, a table pasted from the
// clipboard) turned into the 'QVda' of its data sets, read as qvimport reads
// it without options: the separator, a decimal comma and the header found
// from the text, the first column of numbers as X and the next as Y, columns
// of text left out, one set named after the table. No toolkit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/BMessage.h"
#include "tools/qvimport/TableText.h"

// False with `whyNot` ("line 3, column 2 ("y"): …", without the table's
// name) when the text is no table a set can be made of, or the message would
// not hold its sets. `name` names the set (a file's name loses its
// extension) and says which separator is no guess: ',' for a ".csv", a tab
// for a ".tsv" or ".tab", either for any other name. `notes` gets a line for
// what the reader guessed (DescribeTableGuess), left out or changed.
bool ReadTextTableSets(const char* bytes, size_t size, const std::string& name, BMessage* sets,
                       std::vector<std::string>* notes, std::string* whyNot);

// What the reading took from the text alone where the name does not say it:
// "read as separated by ';', with decimal commas and no header row (the
// columns are named Column 1, Column 2, …)"; empty when it took a header row
// and the separator the name expects.
std::string DescribeTableGuess(const STable& table, const std::string& name);

// Whether a file of this type (as GetDocumentType gives it, empty for none)
// may be a table of text: no type, a text type, or bytes of no known kind.
bool MayBeTextTable(const std::string& type);
