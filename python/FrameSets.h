// A table handed over from Python (a data frame's columns) as data sets for
// the plotters: the same plan and set builder as qvimport's, so that a frame
// and a CSV of it make the same sets.
#pragma once

#include <string>
#include <vector>

#include "BMessage.h"
#include "ImportPlan.h"
#include "TableText.h"

// What send() was asked, in the importer's terms: `choice.label` is the
// column that names the records (send's `key`).
struct SFrameSend
{
	SImportChoice choice;
	// "freqchart", "fitchart" or "both".
	std::string to = "both";
};

// Builds the sets of `table`'s rows. B_OK with the flattened-ready message,
// the record key of each row in the table's order, and the notes on columns
// left out and names shortened; else B_BAD_VALUE with `whyNot`, and nothing
// filled.
status_t BuildFrameSets(const STable& table, const SFrameSend& send, BMessage* message,
                        std::vector<int64>* keys, std::vector<std::string>* notes,
                        std::string* whyNot);

// Hands the message to the plotters `send.to` names, starting one when none
// runs. False with the reasons in `whyNot`, one a line.
bool SendFrameSets(const SFrameSend& send, const BMessage& message, std::string* whyNot);

// A column of numbers with `rows` values (NaN for a missing one), its kind set
// from its values: empty when none is a number.
void SetNumberColumn(STableColumn* column, const float* values, size_t rows);

// Gives the table `rows` rows, numbered from 1 as lines.
void SetTableRows(STable* table, size_t rows);
