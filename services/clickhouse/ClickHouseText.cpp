// Quoting names and text for a query, and checking a user's filter.
#include "services/clickhouse/ClickHouseText.h"

namespace {

// Builds the pieces of query text that come from outside: names and strings are quoted with
// backslash escapes, a filter is checked and then wrapped, and column types are judged by how
// their names begin. CheckFilter has to run before WhereClause, which puts the filter in
// unchanged.
std::string Quote(const std::string& text, char quote)
{
	std::string quoted(1, quote);
	for (char c : text) {
		// The backslash is escaped too, or a text ending in one would swallow the closing quote.
		if (c == quote || c == '\\')
			quoted += '\\';
		quoted += c;
	}
	quoted += quote;
	return quoted;
}

} // namespace

std::string QuoteIdentifier(const std::string& name)
{
	return Quote(name, '`');
}

std::string QuoteString(const std::string& text)
{
	return Quote(text, '\'');
}

bool CheckFilter(const std::string& filter, std::string* whyNot)
{
	int depth = 0;
	bool something = false;
	for (size_t i = 0; i < filter.size(); i++) {
		char c = filter[i];
		if (c == '\'' || c == '"' || c == '`') {
			size_t end = i + 1;
			// A backslash skips the character after it, so `end` may pass the end of the text:
			// 'a\' counts as not closed.
			while (end < filter.size() && filter[end] != c)
				end += filter[end] == '\\' ? 2 : 1;
			if (end >= filter.size()) {
				*whyNot = std::string("--where: a ") + c + " is not closed";
				return false;
			}
			i = end;
			something = true;
		} else if (c == '-' && i + 1 < filter.size() && filter[i + 1] == '-') {
			*whyNot = "--where: holds a comment (--), which would hide the rest of the query";
			return false;
		} else if (c == '/' && i + 1 < filter.size() && filter[i + 1] == '*') {
			*whyNot = "--where: holds a comment (/*), which would hide the rest of the query";
			return false;
		} else if (c == ';') {
			*whyNot = "--where: holds a ';'; it must be one expression, not statements";
			return false;
		} else if (c == '(') {
			depth++;
		} else if (c == ')' && --depth < 0) {
			*whyNot = "--where: a ')' closes no '('";
			return false;
		} else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
			something = true;
		}
	}
	if (depth > 0) {
		*whyNot = "--where: a '(' is not closed";
		return false;
	}
	if (!something) {
		*whyNot = "--where: is empty";
		return false;
	}
	return true;
}

std::string WhereClause(const std::string& filter)
{
	// The parentheses hold an OR in the filter together when more conditions follow.
	return filter.empty() ? std::string() : " WHERE (" + filter + ")";
}

bool IsNullableType(const std::string& type)
{
	return type.rfind("Nullable(", 0) == 0;
}

bool IsNumberColumnType(const std::string& type)
{
	std::string inner = type;
	// Drops the 9 characters of "Nullable(" and the closing ")": from the 17 of
	// "Nullable(Float64)" the middle 7 remain.
	if (IsNullableType(inner))
		inner = inner.substr(9, inner.size() - 10);
	for (const char* prefix : {"Int", "UInt", "Float", "Decimal"}) {
		if (inner.rfind(prefix, 0) == 0)
			return true;
	}
	return false;
}
