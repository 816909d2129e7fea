// Statistics files written for the tests with libreadstat's own writer: the
// variables with their labels, value labels and missing-value codes, and the
// rows.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tools/qvimport/TableSource.h"

struct SStatVariable
{
	std::string name;
	std::string label;
	bool text = false;
	// Written as the format holds them: doubles in a .sav, integers in a .dta;
	// a SAS data file keeps none.
	std::vector<std::pair<double, std::string>> valueLabels;
	// Values that mean "missing" (a .sav's user-defined missing values).
	std::vector<double> missingCodes;
};

// One value: a number (NaN for the system's missing value), a tagged
// missing value (".a" in a .dta or a SAS file) or text.
struct SStatValue
{
	double number = NAN;
	std::string text;
	char tag = 0;
};

inline SStatValue Number(double number)
{
	return SStatValue{number, "", 0};
}

inline SStatValue Text(const char* text)
{
	return SStatValue{NAN, text, 0};
}

inline SStatValue Tagged(char tag)
{
	return SStatValue{NAN, "", tag};
}

struct SStatFile
{
	std::vector<SStatVariable> variables;
	std::vector<std::vector<SStatValue>> rows;
};

// The file's bytes; empty when the writer refuses the file.
std::string StatisticsFileBytes(EStatisticsFormat format, const SStatFile& file);

// A survey of six respondents: "id"; "sex" (1 "male", 2 "female"); "age",
// "Age in years", where the third respondent refused (the code 99 that the
// variable declares missing in a .sav, the tagged missing value .a in a .dta
// or SAS file) and the fourth has the system's missing value; "score", the
// sixth missing; and "town", a text labelled "Home town".
SStatFile SurveyFile(EStatisticsFormat format);

const char* StatisticsExtension(EStatisticsFormat format);
