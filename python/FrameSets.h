// A table handed over from Python (a data frame's columns) as data sets for
// the plotters: the same plan and set builder as qvimport's, so that a frame
// and a CSV of it make the same sets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"
#include "platform/support/BMessage.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableText.h"

// What send() was asked, in the importer's terms: send's `key` is the column
// whose values make the records' keys (as qvimport --key makes them, so that
// the frame and an import of its table share their marks) and names them.
struct SFrameSend
{
	SImportChoice choice;
	// "freqchart", "fitchart" or "both".
	std::string to = "both";
};

// The sets of a table and the message that carries them.
struct SFrameSets
{
	// Kept until the message is sent: freeing a million records takes a
	// while, better spent while the plotter reads them.
	std::vector<std::unique_ptr<QVData>> sets;
	BMessage message;
	// The descriptor this process holds the sets' data file by when they go
	// by reference, else -1: closed once they are sent, so that a session
	// that sends many frames keeps none of their files beyond their use.
	int heldFile = -1;
	// The record key of each row, in the table's order.
	std::vector<int64> keys;
	// On columns left out and names shortened.
	std::vector<std::string> notes;
};

// Builds the sets of `table`'s rows: B_OK with `built` filled; else
// B_BAD_VALUE with `whyNot`, and nothing filled.
status_t BuildFrameSets(const STable& table, const SFrameSend& send, SFrameSets* built,
                        std::string* whyNot);

// Hands the message to the plotters `send.to` names, starting one when none
// runs. False with the reasons in `whyNot`, one a line.
bool SendFrameSets(const SFrameSend& send, const BMessage& message, std::string* whyNot);

// A column of numbers with `rows` values (NaN for a missing one), its kind set
// from its values: empty when none is a number.
void SetNumberColumn(STableColumn* column, const float* values, size_t rows);

// Gives the table `rows` rows, numbered from 1 as lines.
void SetTableRows(STable* table, size_t rows);
