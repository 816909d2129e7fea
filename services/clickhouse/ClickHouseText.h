// What a query to the column store is built from: names quoted as
// identifiers, text as a string literal, and a user's filter checked to be
// one expression before it is wrapped as "WHERE (…)". The server of this
// version takes no query parameters, so a filter is sent as the user wrote
// it, never with values pasted into it.
#pragma once

#include <string>

// `name` in backticks, a backtick or backslash escaped: "a`b" -> "`a\`b`".
std::string QuoteIdentifier(const std::string& name);
// `text` in single quotes, a quote or backslash escaped.
std::string QuoteString(const std::string& text);

// False with `whyNot` unless `filter` is one expression: not empty, no ";"
// outside quotes, its parentheses balanced, its quotes and comments closed.
bool CheckFilter(const std::string& filter, std::string* whyNot);
// " WHERE (filter)", or "" for no filter; the filter must have passed
// CheckFilter.
std::string WhereClause(const std::string& filter);

// Whether a column of this type holds numbers: the integer, float and
// decimal types, or a Nullable of one.
bool IsNumberColumnType(const std::string& type);
// "Nullable(Float64)" -> true.
bool IsNullableType(const std::string& type);
