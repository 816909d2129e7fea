// Reading SPSS, Stata and SAS data files through libreadstat, from memory: the
// library's callbacks hand over the variables, the value labels and the
// values, which fill the columns as they come.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <readstat.h>

#include "tools/qvimport/SourceColumns.h"
#include "tools/qvimport/TableSource.h"

namespace {

// A file holds at most this many values for each of its bytes (and a
// million more): compressed rows of zeros may be packed tighter, but no
// damaged file of a few bytes makes the reader fill the memory.
constexpr uint64 kValuesPerByte = 16;
constexpr uint64 kValuesBeyond = 1000000;

struct SMemoryFile
{
	const char* bytes = nullptr;
	size_t size = 0;
	size_t position = 0;
};

int OpenMemory(const char*, void*)
{
	return 0;
}

int CloseMemory(void*)
{
	return 0;
}

readstat_off_t SeekMemory(readstat_off_t offset, readstat_io_flags_t whence, void* context)
{
	SMemoryFile* file = static_cast<SMemoryFile*>(context);
	readstat_off_t base = whence == READSTAT_SEEK_SET   ? 0
	                      : whence == READSTAT_SEEK_CUR ? readstat_off_t(file->position)
	                                                    : readstat_off_t(file->size);
	if (offset < -base || offset > readstat_off_t(file->size) - base)
		return -1;
	file->position = size_t(base + offset);
	return readstat_off_t(file->position);
}

ssize_t ReadMemory(void* buffer, size_t count, void* context)
{
	SMemoryFile* file = static_cast<SMemoryFile*>(context);
	count = std::min(count, file->size - file->position);
	// The library asks for nothing into no buffer at times.
	if (count == 0)
		return 0;
	if (buffer == nullptr)
		return -1;
	memcpy(buffer, file->bytes + file->position, count);
	file->position += count;
	return ssize_t(count);
}

readstat_error_t UpdateMemory(long, readstat_progress_handler, void*, void*)
{
	return READSTAT_OK;
}

struct SLabelSet
{
	std::map<float, std::string> numbers;
	std::map<std::string, std::string> texts;
};

// What the callbacks share while the file is read.
struct SStatisticsReader
{
	explicit SStatisticsReader(STable* table) : columns(table) {}

	SourceColumns columns;
	std::vector<std::string> names;
	std::vector<SourceColumns::EType> types;
	std::vector<std::string> labels;
	std::vector<std::string> labelSetNames;
	std::map<std::string, SLabelSet> labelSets;
	int64 rowCount = -1;
	int64 version = 0;
	EStatisticsFormat format = kFormatSav;
	int currentRow = -1;
	uint64 maxValues = 0;
	// The reason the reading stopped, when a callback stopped it.
	std::string stopped;
	// The library's own words on what it found wrong.
	std::string libraryError;
};

int OnMetadata(readstat_metadata_t* metadata, void* context)
{
	SStatisticsReader* reader = static_cast<SStatisticsReader*>(context);
	reader->rowCount = readstat_get_row_count(metadata);
	reader->version = readstat_get_file_format_version(metadata);
	return READSTAT_HANDLER_OK;
}

// A Stata file's variable names its value labels in a slot of fixed width
// that the library hands over as it is, without an end when the slot is full:
// the name is read to the slot's width only (129 bytes from format 118 on, 33
// from 110, 9 before).
std::string LabelSetName(const SStatisticsReader& reader, const char* name)
{
	if (name == nullptr)
		return "";
	if (reader.format != kFormatDta)
		return name;
	size_t width = reader.version >= 118 ? 129 : reader.version >= 110 ? 33 : 9;
	return std::string(name, strnlen(name, width));
}

int OnVariable(int index, readstat_variable_t* variable, const char* labelSet, void* context)
{
	SStatisticsReader* reader = static_cast<SStatisticsReader*>(context);
	if (size_t(index) != reader->names.size() || reader->names.size() >= kMaxTableColumns) {
		reader->stopped = reader->names.size() >= kMaxTableColumns
		                      ? "more than " + std::to_string(kMaxTableColumns) + " variables"
		                      : "its variables are out of order";
		return READSTAT_HANDLER_ABORT;
	}
	const char* name = readstat_variable_get_name(variable);
	const char* label = readstat_variable_get_label(variable);
	reader->names.emplace_back(name != nullptr ? name : "");
	reader->labels.emplace_back(label != nullptr ? label : "");
	reader->labelSetNames.push_back(LabelSetName(*reader, labelSet));
	bool numeric = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_NUMERIC;
	reader->types.push_back(numeric ? SourceColumns::kTypeNumbers : SourceColumns::kTypeText);
	return READSTAT_HANDLER_OK;
}

int OnValueLabel(const char* labelSet, readstat_value_t value, const char* label, void* context)
{
	if (labelSet == nullptr || label == nullptr)
		return READSTAT_HANDLER_OK;
	SLabelSet& set = static_cast<SStatisticsReader*>(context)->labelSets[labelSet];
	if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
		const char* text = readstat_string_value(value);
		if (text != nullptr)
			set.texts.emplace(text, label);
	} else if (!readstat_value_is_system_missing(value) &&
	           !readstat_value_is_tagged_missing(value)) {
		set.numbers.emplace(float(readstat_double_value(value)), label);
	}
	return READSTAT_HANDLER_OK;
}

void AddValue(SStatisticsReader* reader, size_t column, readstat_variable_t* variable,
              readstat_value_t value)
{
	SourceColumns& columns = reader->columns;
	if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
		const char* text = readstat_string_value(value);
		columns.AddText(column, text != nullptr ? text : "");
	} else if (readstat_value_is_system_missing(value)) {
		columns.AddMissing(column, ".");
	} else if (readstat_value_is_tagged_missing(value)) {
		columns.AddMissing(column, std::string(".") + readstat_value_tag(value));
	} else if (readstat_value_is_defined_missing(value, variable)) {
		columns.AddMissing(column, FormatSourceNumber(readstat_double_value(value)));
	} else {
		columns.AddNumber(column, readstat_double_value(value));
	}
}

int OnValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context)
{
	SStatisticsReader* reader = static_cast<SStatisticsReader*>(context);
	SourceColumns& columns = reader->columns;
	if (columns.CountColumns() == 0)
		columns.SetColumns(reader->names, reader->types);
	size_t column = size_t(readstat_variable_get_index(variable));
	if (column >= columns.CountColumns() || row < reader->currentRow) {
		reader->stopped = "its values do not match its variables";
		return READSTAT_HANDLER_ABORT;
	}
	if (row != reader->currentRow) {
		if (reader->currentRow >= 0)
			columns.EndRow();
		reader->currentRow = row;
	}
	AddValue(reader, column, variable, value);
	if (columns.CountValues() <= reader->maxValues)
		return READSTAT_HANDLER_OK;
	reader->stopped = "it unpacks to more values than a file of its size may hold (" +
	                  std::to_string(columns.CountValues()) + ")";
	return READSTAT_HANDLER_ABORT;
}

void OnError(const char* message, void* context)
{
	std::string& error = static_cast<SStatisticsReader*>(context)->libraryError;
	if (message == nullptr || !error.empty())
		return;
	// It may quote the file's own bytes.
	for (const char* c = message; *c != '\0' && error.size() < 200; c++)
		error += uint8(*c) >= 0x20 && uint8(*c) < 0x7F ? *c : '?';
	while (!error.empty() && (error.back() == ' ' || error.back() == ':' || error.back() == '?'))
		error.pop_back();
}

readstat_error_t Parse(readstat_parser_t* parser, EStatisticsFormat format, void* context)
{
	switch (format) {
	case kFormatSav:
		return readstat_parse_sav(parser, "", context);
	case kFormatDta:
		return readstat_parse_dta(parser, "", context);
	case kFormatSas7bdat:
		return readstat_parse_sas7bdat(parser, "", context);
	}
	return READSTAT_ERROR_PARSE;
}

const char* FormatName(EStatisticsFormat format)
{
	switch (format) {
	case kFormatSav:
		return "an SPSS data file";
	case kFormatDta:
		return "a Stata data file";
	case kFormatSas7bdat:
		return "a SAS data file";
	}
	return "a statistics file";
}

readstat_parser_t* NewParser(SMemoryFile* file)
{
	readstat_parser_t* parser = readstat_parser_init();
	readstat_set_open_handler(parser, OpenMemory);
	readstat_set_close_handler(parser, CloseMemory);
	readstat_set_seek_handler(parser, SeekMemory);
	readstat_set_read_handler(parser, ReadMemory);
	readstat_set_update_handler(parser, UpdateMemory);
	readstat_set_io_ctx(parser, file);
	readstat_set_metadata_handler(parser, OnMetadata);
	readstat_set_variable_handler(parser, OnVariable);
	readstat_set_value_label_handler(parser, OnValueLabel);
	readstat_set_value_handler(parser, OnValue);
	readstat_set_error_handler(parser, OnError);
	return parser;
}

// The variables' labels and the value labels their label sets give.
void LabelColumns(const SStatisticsReader& reader, STable* table)
{
	for (size_t column = 0; column < table->columns.size(); column++) {
		STableColumn& into = table->columns[column];
		into.label = reader.labels[column];
		auto set = reader.labelSets.find(reader.labelSetNames[column]);
		if (reader.labelSetNames[column].empty() || set == reader.labelSets.end())
			continue;
		if (into.kind == kColumnText)
			into.textLabels = set->second.texts;
		else
			into.numberLabels = set->second.numbers;
	}
}

// A Stata file of the tagged form (from Stata 13 on) ends in its closing tag:
// the value labels come last, and the library stops at their end without a
// word when the file is cut among them.
bool EndsWhole(const char* bytes, size_t size, EStatisticsFormat format)
{
	const std::string_view open = "<stata_dta>", close = "</stata_dta>";
	std::string_view file(bytes, size);
	if (format != kFormatDta || file.substr(0, open.size()) != open)
		return true;
	while (!file.empty() && isspace(uint8(file.back())))
		file.remove_suffix(1);
	return file.size() >= close.size() && file.substr(file.size() - close.size()) == close;
}

bool CheckRows(const SStatisticsReader& reader, std::string* whyNot)
{
	size_t rows = reader.columns.CountRows();
	if (reader.names.empty()) {
		*whyNot = "the file holds no variables";
		return false;
	}
	if (rows == 0) {
		*whyNot = "the file holds no rows";
		return false;
	}
	if (reader.rowCount >= 0 && rows != size_t(reader.rowCount)) {
		*whyNot = "the file holds " + std::to_string(rows) + " of the " +
		          std::to_string(reader.rowCount) +
		          " rows it announces: it is cut short or damaged";
		return false;
	}
	return true;
}

} // namespace

bool ReadStatisticsFile(const char* bytes, size_t size, EStatisticsFormat format, STable* table,
                        std::string* whyNot)
{
	*table = STable();
	SMemoryFile file{bytes, size, 0};
	SStatisticsReader reader(table);
	reader.format = format;
	reader.maxValues = kValuesPerByte * size + kValuesBeyond;
	readstat_parser_t* parser = NewParser(&file);
	readstat_error_t status = Parse(parser, format, &reader);
	readstat_parser_free(parser);
	if (status == READSTAT_OK && reader.currentRow >= 0)
		reader.columns.EndRow();
	std::string why;
	bool read = status == READSTAT_OK && CheckRows(reader, &why) && reader.columns.Finish(&why);
	if (read && !EndsWhole(bytes, size, format)) {
		why = "the file ends before its closing tag: it is cut short";
		read = false;
	}
	if (!read) {
		if (why.empty() && status == READSTAT_ERROR_READ)
			why = std::string("the file ends too soon: it is cut short, or is not ") +
			      FormatName(format);
		if (why.empty())
			why = !reader.stopped.empty() ? reader.stopped
			      : !reader.libraryError.empty()
			          ? std::string(readstat_error_message(status)) + ": " + reader.libraryError
			          : readstat_error_message(status);
		*whyNot = std::string("cannot be read as ") + FormatName(format) + ": " + why;
		*table = STable();
		return false;
	}
	LabelColumns(reader, table);
	return true;
}
