// The importer's version-2 data file, written by the second data-model
// generation for a program of the first: nothing of either shows here.
#pragma once

#include <string>
#include <vector>

#include "tools/qvimport/ImportCommand.h"
#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableText.h"

// Writes the table's sets as the version-2 data file `command.out`, under a
// temporary name beside it that is renamed once the file is complete, so a
// failure leaves no file behind; the notes on shortened names are printed as
// the sets are built. False after one line on stderr.
bool WriteDataFile(const SImportCommand& command, const STable& table, const SImportPlan& plan);

// Writes the table's sets as a new version-2 data file in the user's cache
// folder (readable by the user alone), to be sent by reference: its path in
// `path`, the key of its first record in `firstKey` and, when given, the
// notes on the names shortened in `notes`. The folder's unused files are
// swept first. This process holds the file by the descriptor in `held`:
// left open, it stays while the process runs; closed once the sets are sent,
// it goes when no receiver holds it either. B_OK, or `whyNot` naming the
// folder or the file and the reason.
status_t WriteCachedSets(const STable& table, const SImportPlan& plan, std::string* path, int* held,
                         int64* firstKey, std::vector<std::string>* notes, std::string* whyNot);
