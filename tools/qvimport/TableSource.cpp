// Which reader a source takes, how it is named, and the notes a statistics
// file's labels give.
#include "tools/qvimport/TableSource.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "tools/common/ToolInput.h"
#include "tools/qvimport/ClickHouseSource.h"
#include "tools/qvimport/SqlSources.h"

namespace {

// Routes an STableSource by its kind to the matching reader and gives the names and notes that
// messages show for it. SourceKindOf and ReadStatisticsSource look the path up in the same
// extension list, so a path classed as statistics also yields the format to decode it with.
// ReadTableSource picks the reader, which fills the caller's STable or leaves a reason in
// `whyNot`. DescribeSourceNotes then works from the labels held in that table, so it has to run
// after a successful read.
struct SExtension
{
	const char* extension;
	EStatisticsFormat format;
};

const SExtension kStatisticsFiles[] = {
    {".sav", kFormatSav},
    {".dta", kFormatDta},
    {".sas7bdat", kFormatSas7bdat},
};

const SExtension* FindExtension(const std::string& path)
{
	for (const SExtension& file : kStatisticsFiles) {
		size_t length = strlen(file.extension);
		// The strict comparison keeps the offset below from wrapping and rejects a bare ".sav".
		// "a.SAV" has 5 characters against 4, so the comparison starts at offset 1 and matches in
		// any case.
		if (path.size() > length &&
		    strcasecmp(path.c_str() + path.size() - length, file.extension) == 0)
			return &file;
	}
	return nullptr;
}

std::string Quoted(const std::string& text)
{
	return "\"" + text + "\"";
}

bool ReadStatisticsSource(const STableSource& source, STable* table, std::string* whyNot)
{
	ByteBuffer bytes;
	if (!ReadInput(source.path, &bytes, whyNot)) {
		*whyNot = "cannot be read: " + *whyNot;
		return false;
	}
	// The result is used unchecked: the path must end in a listed extension, as it does when
	// SourceKindOf gave the kind for this same path.
	const SExtension* file = FindExtension(source.path);
	return ReadStatisticsFile(bytes.data(), bytes.size(), file->format, table, whyNot);
}

// "column 3 ("sex"): "Sex of the respondent"; 2 values named (1 "male", 2
// "female"), which --by and --label show"
std::string DescribeLabels(const STable& table, int32 index)
{
	const STableColumn& column = table.columns[size_t(index)];
	std::string note = DescribeColumn(table, index);
	note.append(":");
	if (!column.label.empty())
		note.append(" ").append(Quoted(column.label));
	size_t named = column.numberLabels.size() + column.textLabels.size();
	if (named == 0)
		return note;
	std::string examples;
	size_t shown = 0;
	auto show = [&](const std::string& value, const std::string& label) {
		// Both loops share this counter, number labels first, so at most three examples appear in
		// all. With five labels, three are quoted, "…" follows, and the count still says 5.
		if (shown++ >= 3)
			return;
		examples.append(examples.empty() ? "" : ", ").append(value).append(" ");
		examples.append(Quoted(label));
	};
	for (const auto& [value, label] : column.numberLabels) {
		char text[32];
		snprintf(text, sizeof(text), "%g", double(value));
		show(text, label);
	}
	for (const auto& [value, label] : column.textLabels)
		show(Quoted(value), label);
	if (named > 3)
		examples.append(", …");
	// The label, when there is one, needs a semicolon after it; otherwise the count directly
	// follows the colon.
	note.append(column.label.empty() ? " " : "; ").append(std::to_string(named));
	note.append(named == 1 ? " value named (" : " values named (").append(examples);
	note.append("), which --by and --label show");
	return note;
}

} // namespace

ESourceKind SourceKindOf(const std::string& path)
{
	// The database kinds are never returned here, so a caller has to set those itself.
	return FindExtension(path) != nullptr ? kSourceStatistics : kSourceText;
}

std::string DescribeSource(const STableSource& source)
{
	if (source.kind == kSourceClickHouse)
		return DescribeClickHouse(source);
	return source.kind == kSourcePostgres ? DescribePostgres(source.path) : InputName(source.path);
}

std::string SourceSetName(const STableSource& source)
{
	if (source.kind == kSourceClickHouse)
		return source.table;
	if (source.kind != kSourcePostgres)
		return InputName(source.path);
	std::string database;
	DescribePostgres(source.path, &database);
	return database;
}

bool ReadTableSource(const STableSource& source, STable* table, std::string* whyNot)
{
	switch (source.kind) {
	case kSourceStatistics:
		return ReadStatisticsSource(source, table, whyNot);
	case kSourceSqlite:
		return ReadSqliteQuery(source, table, whyNot);
	case kSourcePostgres:
		return ReadPostgresQuery(source, table, whyNot);
	case kSourceClickHouse:
		return ReadClickHouseTable(source, table, whyNot);
	// Text leaves the switch for the refusal below, and `table` stays untouched.
	case kSourceText:
		break;
	}
	*whyNot = "is a table of text, which ParseTable reads";
	return false;
}

std::vector<std::string> DescribeSourceNotes(const STable& table)
{
	std::vector<std::string> notes;
	for (int32 index = 0; index < int32(table.columns.size()); index++) {
		const STableColumn& column = table.columns[size_t(index)];
		// Columns without any label are passed over, so unlabelled tables give an empty list.
		if (!column.label.empty() || !column.numberLabels.empty() || !column.textLabels.empty())
			notes.push_back(DescribeLabels(table, index));
	}
	return notes;
}
