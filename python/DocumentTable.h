// A plot document or a version-2 data file as one table: a row per record of
// every set, in the file's order, with its set, name, key, status and a column
// per field name (the sets' fields joined by name).
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

struct SDocumentTable
{
	std::vector<std::string> sets;
	std::vector<std::string> records;
	std::vector<int64> keys;
	// EDataStatus values.
	std::vector<int32> statuses;
	std::vector<std::string> fieldNames;
	// One per field name, a value per row; NaN where the record has no valid
	// value or its set no such field.
	std::vector<std::vector<float>> fields;
};

// B_OK with `table` filled; else the failure with `whyNot` naming the file
// and the reason, and `table` empty.
status_t ReadDocumentTable(const std::string& path, SDocumentTable* table, std::string* whyNot);
