// Writing statistics files for the tests.
#include "tests/qvimport/StatisticsFiles.h"

#include <readstat.h>

namespace {

// Builds statistics files in memory through libreadstat's writer. StatisticsFileBytes makes Append
// the writer's sink, declares the variables, calls Begin for the format and then inserts the rows
// value by value; the string passed to Begin comes back to Append as its context. AddVariable and
// InsertValue have to agree on each variable's type. The first error stops the writing and makes
// the result empty. SurveyFile supplies a ready-made input whose refusal is stored as each format
// allows.
ssize_t Append(const void* data, size_t length, void* context)
{
	static_cast<std::string*>(context)->append(static_cast<const char*>(data), length);
	return ssize_t(length);
}

readstat_error_t Begin(EStatisticsFormat format, readstat_writer_t* writer, std::string* bytes,
                       long rows)
{
	switch (format) {
	case kFormatSav:
		return readstat_begin_writing_sav(writer, bytes, rows);
	case kFormatDta:
		return readstat_begin_writing_dta(writer, bytes, rows);
	case kFormatSas7bdat:
		return readstat_begin_writing_sas7bdat(writer, bytes, rows);
	}
	// A format outside the cases above counts as a write error, which StatisticsFileBytes turns
	// into an empty result.
	return READSTAT_ERROR_WRITE;
}

readstat_variable_t* AddVariable(EStatisticsFormat format, readstat_writer_t* writer,
                                 const SStatVariable& variable)
{
	size_t width = 0;
	readstat_type_t type = READSTAT_TYPE_DOUBLE;
	if (variable.text) {
		type = READSTAT_TYPE_STRING;
		// Text gets a fixed width of 32 bytes, so longer test strings need a larger number here.
		width = 32;
	} else if (format == kFormatDta && !variable.valueLabels.empty()) {
		// Stata attaches value labels to integers only, so a labelled number such as sex is stored
		// as an integer in a .dta and its fractions would be lost.
		type = READSTAT_TYPE_INT32;
	}
	readstat_variable_t* added = readstat_add_variable(writer, variable.name.c_str(), type, width);
	if (!variable.label.empty())
		readstat_variable_set_label(added, variable.label.c_str());
	if (!variable.valueLabels.empty() && format != kFormatSas7bdat) {
		// The set's key type has to match the variable's type chosen above. Each variable gets a
		// set of its own, named for example "sex_labels".
		readstat_label_set_t* labels = readstat_add_label_set(
		    writer, format == kFormatDta ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE,
		    (variable.name + "_labels").c_str());
		for (const auto& [value, label] : variable.valueLabels) {
			if (format == kFormatDta)
				readstat_label_int32_value(labels, int32_t(value), label.c_str());
			else
				readstat_label_double_value(labels, value, label.c_str());
		}
		readstat_variable_set_label_set(added, labels);
	}
	for (double code : variable.missingCodes)
		readstat_variable_add_missing_double_value(added, code);
	return added;
}

// The order of the tests matters. Text and tagged values also carry NaN as their number, so
// testing for NaN first would write both as the system's missing value.
readstat_error_t InsertValue(readstat_writer_t* writer, const readstat_variable_t* variable,
                             bool text, const SStatValue& value)
{
	if (text)
		return readstat_insert_string_value(writer, variable, value.text.c_str());
	if (value.tag != 0)
		return readstat_insert_tagged_missing_value(writer, variable, value.tag);
	if (std::isnan(value.number))
		return readstat_insert_missing_value(writer, variable);
	// The type is asked of the variable itself, so the choice made in AddVariable decides which
	// insert call is used here.
	if (readstat_variable_get_type(variable) == READSTAT_TYPE_INT32)
		return readstat_insert_int32_value(writer, variable, int32_t(value.number));
	return readstat_insert_double_value(writer, variable, value.number);
}

} // namespace

std::string StatisticsFileBytes(EStatisticsFormat format, const SStatFile& file)
{
	std::string bytes;
	readstat_writer_t* writer = readstat_writer_init();
	readstat_set_data_writer(writer, Append);
	std::vector<readstat_variable_t*> variables;
	// The handles keep the order of file.variables, so one column index serves the handles, the
	// descriptions and the cells. Each row needs a value for each variable, as its length is not
	// checked.
	for (const SStatVariable& variable : file.variables)
		variables.push_back(AddVariable(format, writer, variable));
	// The row count goes in before the first row, so it must equal the number of rows inserted
	// below.
	readstat_error_t status = Begin(format, writer, &bytes, long(file.rows.size()));
	for (size_t row = 0; status == READSTAT_OK && row < file.rows.size(); row++) {
		status = readstat_begin_row(writer);
		for (size_t column = 0; status == READSTAT_OK && column < variables.size(); column++)
			status = InsertValue(writer, variables[column], file.variables[column].text,
			                     file.rows[row][column]);
		if (status == READSTAT_OK)
			status = readstat_end_row(writer);
	}
	if (status == READSTAT_OK)
		status = readstat_end_writing(writer);
	// The writer is freed on success and failure alike, and the variable handles belong to it and
	// end with it.
	readstat_writer_free(writer);
	return status == READSTAT_OK ? bytes : "";
}

SStatFile SurveyFile(EStatisticsFormat format)
{
	SStatFile file;
	SStatVariable age{"age", "Age in years", false, {{99, "refused"}}, {}};
	// The label "refused" for 99 is given in all formats, but only the .sav also declares that
	// code missing.
	if (format == kFormatSav)
		age.missingCodes = {99};
	file.variables = {{"id", "", false, {}, {}},
	                  {"sex", "Sex of the respondent", false, {{1, "male"}, {2, "female"}}, {}},
	                  age,
	                  {"score", "", false, {}, {}},
	                  {"town", "Home town", true, {}, {}}};
	// In a .sav 99 is the code the variable declares missing; elsewhere the
	// refusal is a tagged missing value.
	SStatValue refused = format == kFormatSav   ? Number(99)
	                     : format == kFormatDta ? Tagged('a')
	                                            : Tagged('A');
	// The age is passed as a ready value because it may be a tag; the other numbers are plain, and
	// NAN among them becomes the system's missing value.
	auto row = [](double id, double sex, SStatValue years, double score, const char* town) {
		return std::vector<SStatValue>{Number(id), Number(sex), years, Number(score), Text(town)};
	};
	file.rows = {row(1, 1, Number(34), 12.5, "Lyon"), row(2, 2, Number(51), 7.25, "Gent"),
	             row(3, 2, refused, 9, "Lyon"),       row(4, 1, Number(NAN), 11, "Turku"),
	             row(5, 2, Number(28), 15.5, "Gent"), row(6, 1, Number(40), NAN, "Lyon")};
	return file;
}

const char* StatisticsExtension(EStatisticsFormat format)
{
	switch (format) {
	case kFormatSav:
		return ".sav";
	case kFormatDta:
		return ".dta";
	case kFormatSas7bdat:
		return ".sas7bdat";
	}
	return "";
}
