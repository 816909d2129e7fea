// The public tables kept under tests/data (written from R's data sets): one
// column of a table by its header name, a missing cell ("NA" or empty) as no
// value.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::string ReferenceTable(const char* name)
{
	return std::string(QV_SOURCE_DIR "/tests/data/") + name;
}

namespace reference_tables {

inline std::vector<std::string> Cells(const std::string& line)
{
	std::vector<std::string> cells;
	std::stringstream fields(line);
	std::string cell;
	while (std::getline(fields, cell, ',')) {
		if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
			cell = cell.substr(1, cell.size() - 2);
		cells.push_back(cell);
	}
	return cells;
}

} // namespace reference_tables

// The cells of column `column` as numbers; text cells (a group's name) are
// read by TableText.
inline std::vector<std::optional<float>> TableColumn(const char* table, const char* column)
{
	using reference_tables::Cells;
	std::ifstream file(ReferenceTable(table));
	std::string line;
	std::vector<std::optional<float>> values;
	if (!std::getline(file, line)) {
		ADD_FAILURE() << table << " does not read";
		return values;
	}
	std::vector<std::string> header = Cells(line);
	size_t index = 0;
	while (index < header.size() && header[index] != column)
		index++;
	if (index == header.size()) {
		ADD_FAILURE() << table << " has no column " << column;
		return values;
	}
	while (std::getline(file, line)) {
		std::vector<std::string> cells = Cells(line);
		if (index >= cells.size() || cells[index].empty() || cells[index] == "NA")
			values.push_back(std::nullopt);
		else
			values.push_back(std::stof(cells[index]));
	}
	return values;
}

inline std::vector<std::string> TableText(const char* table, const char* column)
{
	using reference_tables::Cells;
	std::ifstream file(ReferenceTable(table));
	std::string line;
	std::vector<std::string> texts;
	if (!std::getline(file, line))
		return texts;
	std::vector<std::string> header = Cells(line);
	size_t index = 0;
	while (index < header.size() && header[index] != column)
		index++;
	while (std::getline(file, line)) {
		std::vector<std::string> cells = Cells(line);
		texts.push_back(index < cells.size() ? cells[index] : "");
	}
	return texts;
}
