// A read table as short texts a test compares: the rows as "1;NA|3;4"
// (grouping and record-name columns show a value by its label), the columns
// as "x,y" and their kinds as "NT".
#pragma once

#include <string>

#include "tools/qvimport/ImportPlan.h"
#include "tools/qvimport/TableText.h"

inline std::string Cells(const STable& table)
{
	std::string text;
	for (size_t row = 0; row < table.CountRows(); row++) {
		text += row > 0 ? "|" : "";
		for (size_t column = 0; column < table.columns.size(); column++)
			text.append(column > 0 ? ";" : "").append(CellText(table.columns[column], row));
	}
	return text;
}

inline std::string Names(const STable& table)
{
	std::string text;
	for (const STableColumn& column : table.columns)
		text.append(text.empty() ? "" : ",").append(column.name);
	return text;
}

inline std::string Kinds(const STable& table)
{
	std::string text;
	for (const STableColumn& column : table.columns)
		text += "NTE"[column.kind];
	return text;
}
