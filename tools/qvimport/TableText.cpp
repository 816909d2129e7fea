// Reading a table of text: the delimiter is guessed from the first lines,
// libcsv splits the fields (quotes, embedded delimiters and line breaks), and
// then each column is found to hold numbers or text.
#include "tools/qvimport/TableText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <atomic>
#include <sched.h>
#include <strings.h>
#include <unordered_map>

#include <csv.h>

#include "platform/support/MessageDump.h"
#include "platform/support/RunInParallel.h"
#include "services/Formatting.h"

namespace {

// Fields the parser gave, back to back in one buffer: a million rows make a
// few allocations, not a few million.
struct SRawRows
{
	std::string text;
	// The end of each field in `text`.
	std::vector<size_t> fieldEnds;
	// The index in fieldEnds of each row's first field, and one past the last.
	std::vector<size_t> rowStarts{0};
	std::vector<int64> lines;

	size_t CountRows() const { return lines.size(); }
	size_t CountFields(size_t row) const { return rowStarts[row + 1] - rowStarts[row]; }
	std::string_view Field(size_t row, size_t column) const
	{
		size_t index = rowStarts[row] + column;
		size_t start = index == 0 ? 0 : fieldEnds[index - 1];
		return std::string_view(text).substr(start, fieldEnds[index] - start);
	}
};

// What the parser's callbacks share while the lines are fed to it.
struct SReader
{
	SRawRows rows;
	EBadRows badRows = kStopAtBadRow;
	bool spaces = false;
	char delimiter = ',';
	int64 line = 0;
	int64 rowLine = 0;
	bool inRow = false;
	// The physical line being fed, for the message about a row of another
	// delimiter.
	std::string_view lineText;
	size_t fieldsInRow = 0;
	size_t textInRow = 0;
	int64 skipped = 0;
	// The first row of the wrong length, reported once the cells of the
	// others were checked, when no bad cell comes before it.
	STableError badRow;
	bool failed = false;
	STableError error;
	// A piece after the first: the fields of the table's first row, which
	// the piece does not hold.
	size_t expectedFields = 0;
	// Stop once this many rows are read; 0 reads them all.
	size_t stopAfterRows = 0;
};

const char kDelimiters[] = {'\t', ';', ','};
constexpr size_t kSampleLines = 50;
constexpr size_t kQuotedCellBytes = 40;

std::string Quoted(std::string_view text)
{
	size_t kept = TextPrefixLength(text.data(), text.size(), kQuotedCellBytes);
	std::string quoted = "\"";
	quoted.append(text.substr(0, kept));
	quoted.append(kept < text.size() ? "…\"" : "\"");
	return quoted;
}

void Fail(SReader* reader, int64 line, int32 column, std::string text)
{
	if (reader->failed)
		return;
	reader->failed = true;
	reader->error = STableError{line, column, std::move(text)};
}

void OnField(void* bytes, size_t length, void* data)
{
	SReader* reader = static_cast<SReader*>(data);
	// Runs of spaces give empty fields between the spaces.
	if (reader->spaces && length == 0)
		return;
	reader->fieldsInRow++;
	if (reader->failed || reader->fieldsInRow > size_t(kMaxTableColumns))
		return;
	reader->rows.text.append(static_cast<const char*>(bytes), length);
	reader->rows.fieldEnds.push_back(reader->rows.text.size());
}

// The delimiter that is not the file's yet appears in the line, if any.
char OtherDelimiter(const SReader& reader)
{
	for (char candidate : kDelimiters) {
		if (candidate != reader.delimiter && reader.lineText.find(candidate) != std::string::npos)
			return candidate;
	}
	return '\0';
}

const char* DelimiterName(char delimiter)
{
	switch (delimiter) {
	case '\t':
		return "tabs";
	case ';':
		return "';'";
	case ' ':
		return "spaces";
	default:
		return "','";
	}
}

void ReportFieldCount(SReader* reader, size_t count, size_t expected)
{
	std::string text =
	    std::to_string(count) + " fields where the first row has " + std::to_string(expected);
	char other = OtherDelimiter(*reader);
	if (other != '\0')
		text += std::string("; the line is separated by ") + DelimiterName(other) +
		        ", the file by " + DelimiterName(reader->delimiter);
	if (reader->badRow.line == 0)
		reader->badRow = STableError{reader->rowLine, int32(std::min(count, expected) + 1), text};
}

// Drops the fields of the row being ended.
void DropRow(SReader* reader)
{
	SRawRows& rows = reader->rows;
	rows.fieldEnds.resize(rows.rowStarts.back());
	rows.text.resize(reader->textInRow);
}

void OnRow(int, void* data)
{
	SReader* reader = static_cast<SReader*>(data);
	SRawRows& rows = reader->rows;
	size_t count = reader->fieldsInRow;
	reader->fieldsInRow = 0;
	reader->inRow = false;
	if (reader->failed)
		return;
	if (count > size_t(kMaxTableColumns)) {
		Fail(reader, reader->rowLine, 0,
		     std::to_string(count) + " fields, more than the " + std::to_string(kMaxTableColumns) +
		         " columns a table may have");
		return;
	}
	if (count == 0)
		return;
	size_t first = reader->expectedFields > 0 ? reader->expectedFields : count;
	size_t expected = rows.CountRows() == 0 ? first : rows.CountFields(0);
	if (count != expected) {
		if (reader->badRows == kStopAtBadRow)
			ReportFieldCount(reader, count, expected);
		else
			reader->skipped++;
		DropRow(reader);
		return;
	}
	rows.rowStarts.push_back(rows.fieldEnds.size());
	rows.lines.push_back(reader->rowLine);
	reader->textInRow = rows.text.size();
}

bool IsBlank(std::string_view line)
{
	return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The physical lines of the text, each with its line break.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit)
{
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		end = end == std::string_view::npos ? text.size() : end + 1;
		if (!visit(text.substr(start, end - start)))
			return;
		start = end;
	}
}

// The fields of the first lines, counted outside quotes for each candidate
// delimiter: one that splits every line alike wins, tabs and semicolons before
// commas (a decimal comma splits lines alike too). Failing that, the one the
// first line has most of, so that the rows that differ are reported; failing
// that, runs of spaces when the first line has them between its words.
char GuessDelimiter(std::string_view text)
{
	std::vector<std::array<size_t, 3>> counts;
	std::vector<size_t> words;
	std::array<size_t, 3> current{};
	size_t wordCount = 0;
	bool quoted = false;
	bool inWord = false;
	ForEachLine(text, [&](std::string_view line) {
		if (!quoted && IsBlank(line))
			return true;
		for (char c : line) {
			if (c == '"')
				quoted = !quoted;
			if (quoted)
				continue;
			for (size_t i = 0; i < 3; i++)
				current[i] += c == kDelimiters[i];
			bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
			wordCount += !space && !inWord;
			inWord = !space;
		}
		if (quoted)
			return true;
		counts.push_back(current);
		words.push_back(wordCount);
		current = {};
		wordCount = 0;
		return counts.size() < kSampleLines;
	});
	if (counts.empty())
		return ',';
	for (size_t i = 0; i < 3; i++) {
		bool alike =
		    counts[0][i] > 0 && std::all_of(counts.begin(), counts.end(),
		                                    [&](const auto& c) { return c[i] == counts[0][i]; });
		if (alike)
			return kDelimiters[i];
	}
	size_t most = size_t(std::max_element(counts[0].begin(), counts[0].end()) - counts[0].begin());
	if (counts[0][most] > 0)
		return kDelimiters[most];
	return words[0] > 1 ? ' ' : ',';
}

int IsTrimmed(unsigned char c)
{
	return c == ' ' || c == '\t';
}

int IsTrimmedInSpaces(unsigned char c)
{
	return c == '\t';
}

// Feeds the parser a line at a time, so that each row knows its line.
void ReadRows(std::string_view text, SReader* reader)
{
	csv_parser parser;
	csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
	csv_set_delim(&parser, uint8(reader->delimiter));
	csv_set_space_func(&parser, reader->spaces ? IsTrimmedInSpaces : IsTrimmed);
	ForEachLine(text, [&](std::string_view line) {
		reader->line++;
		if (!reader->inRow && IsBlank(line))
			return true;
		if (!reader->inRow)
			reader->rowLine = reader->line;
		reader->inRow = true;
		reader->lineText = line;
		if (csv_parse(&parser, line.data(), line.size(), OnField, OnRow, reader) != line.size())
			Fail(reader, reader->line, 0,
			     "a quote inside a field that is not quoted, "
			     "or text after a closing quote");
		return !reader->failed &&
		       (reader->stopAfterRows == 0 || reader->rows.CountRows() < reader->stopAfterRows);
	});
	if (!reader->failed && csv_fini(&parser, OnField, OnRow, reader) != 0)
		Fail(reader, reader->rowLine, 0, "the quoted field that starts here is never closed");
	csv_free(&parser);
}

size_t gPieceBytes = 0;
// Below this a table is read on one thread.
constexpr size_t kLeastPieceBytes = 1 << 20;

size_t CountCores()
{
	return CountImportThreads();
}

// How much of the text a piece holds; 0 when one thread reads it all.
size_t PieceBytesFor(size_t size)
{
	if (gPieceBytes > 0)
		return gPieceBytes;
	size_t threads = CountCores();
	if (threads < 2 || size < 2 * kLeastPieceBytes)
		return 0;
	return std::max(kLeastPieceBytes, size / (threads * 4) + 1);
}

// What one pass over a stretch of the text finds: its quotes and line breaks,
// whether it holds a byte no text has, and for either parity of the quotes
// before the stretch, the first line that starts in it outside quotes.
struct SStretch
{
	size_t begin = 0;
	size_t end = 0;
	size_t quotes = 0;
	size_t breaks = 0;
	bool control = false;
	// Indexed by the stretch's own count of quotes before the line break,
	// modulo 2: the offset just past the break, and the breaks up to it.
	size_t lineStart[2] = {0, 0};
	size_t breaksBefore[2] = {0, 0};
};

void ScanStretch(std::string_view text, SStretch* stretch)
{
	bool found[2] = {false, false};
	for (size_t i = stretch->begin; i < stretch->end; i++) {
		uint8 c = uint8(text[i]);
		if (c == '"') {
			stretch->quotes++;
		} else if (c == '\n') {
			stretch->breaks++;
			size_t parity = stretch->quotes & 1;
			if (!found[parity]) {
				found[parity] = true;
				stretch->lineStart[parity] = i + 1;
				stretch->breaksBefore[parity] = stretch->breaks;
			}
		} else if (c < 0x20 && c != '\t' && c != '\r' && c != '\f') {
			stretch->control = true;
		}
	}
	for (size_t parity = 0; parity < 2; parity++) {
		if (!found[parity])
			stretch->lineStart[parity] = 0;
	}
}

// work(0) … work(count - 1) shared among up to `threads` threads.
template <typename Work> void ForEachPiece(size_t count, size_t threads, Work work)
{
	std::atomic<size_t> next{0};
	RunInParallel(std::min(threads, count), [&](size_t) {
		for (size_t i = next++; i < count; i = next++)
			work(i);
	});
}

// A piece of the table: whole rows, from a line that starts outside quotes,
// and the lines before it.
struct SPiece
{
	size_t begin = 0;
	size_t end = 0;
	int64 linesBefore = 0;
};

// Cuts the text into pieces of about `pieceBytes` at lines that start
// outside quotes. A quote opens or closes a field, or is one of a doubled
// pair inside one, so the count of quotes before a line break tells whether
// it ends a row; a table a quote breaks is cut where the count says and the
// piece that holds the fault reports it as one reading would. False for a
// byte no text holds.
bool CutPieces(std::string_view text, size_t pieceBytes, size_t threads,
               std::vector<SPiece>* pieces)
{
	size_t count = (text.size() + pieceBytes - 1) / pieceBytes;
	std::vector<SStretch> stretches(count);
	for (size_t i = 0; i < count; i++) {
		stretches[i].begin = i * pieceBytes;
		stretches[i].end = std::min(text.size(), (i + 1) * pieceBytes);
	}
	ForEachPiece(count, threads, [&](size_t i) { ScanStretch(text, &stretches[i]); });
	pieces->clear();
	pieces->push_back(SPiece{0, text.size(), 0});
	size_t quotes = 0;
	size_t breaks = 0;
	for (const SStretch& stretch : stretches) {
		if (stretch.control)
			return false;
		size_t parity = quotes & 1;
		size_t start = stretch.lineStart[parity];
		if (stretch.begin > 0 && start > pieces->back().begin && start < text.size()) {
			pieces->back().end = start;
			pieces->push_back(
			    SPiece{start, text.size(), int64(breaks + stretch.breaksBefore[parity])});
		}
		quotes += stretch.quotes;
		breaks += stretch.breaks;
	}
	return true;
}

// The rows of the pieces one after another in `into`, copied on several
// threads.
void JoinRows(const std::vector<SReader>& readers, SRawRows* into)
{
	size_t texts = 0;
	size_t fields = 0;
	size_t rows = 0;
	std::vector<std::array<size_t, 3>> starts;
	for (const SReader& reader : readers) {
		starts.push_back({texts, fields, rows});
		texts += reader.rows.text.size();
		fields += reader.rows.fieldEnds.size();
		rows += reader.rows.CountRows();
	}
	into->text.resize(texts);
	into->fieldEnds.resize(fields);
	into->rowStarts.resize(rows + 1);
	into->lines.resize(rows);
	ForEachPiece(readers.size(), CountCores(), [&](size_t piece) {
		const SRawRows& from = readers[piece].rows;
		auto [text, field, row] = starts[piece];
		std::copy(from.text.begin(), from.text.end(), into->text.begin() + long(text));
		for (size_t i = 0; i < from.fieldEnds.size(); i++)
			into->fieldEnds[field + i] = from.fieldEnds[i] + text;
		for (size_t i = 0; i < from.CountRows(); i++)
			into->rowStarts[row + i + 1] = from.rowStarts[i + 1] + field;
		std::copy(from.lines.begin(), from.lines.end(), into->lines.begin() + long(row));
	});
}

// Reads the rows as ReadRows does, in pieces on several threads: the same
// rows, lines, skipped rows and first fault. False for a byte no text holds,
// which CheckText then names.
bool ReadRowsInPieces(std::string_view text, size_t pieceBytes, SReader* reader)
{
	size_t threads = CountCores();
	std::vector<SPiece> pieces;
	if (!CutPieces(text, pieceBytes, threads, &pieces))
		return false;
	// Every piece needs the first row's fields.
	SReader first;
	first.badRows = reader->badRows;
	first.delimiter = reader->delimiter;
	first.spaces = reader->spaces;
	first.stopAfterRows = 1;
	ReadRows(text, &first);
	if (pieces.size() < 2 || first.failed || first.rows.CountRows() == 0) {
		ReadRows(text, reader);
		return true;
	}
	std::vector<SReader> readers(pieces.size());
	ForEachPiece(pieces.size(), threads, [&](size_t i) {
		{
			SReader& piece = readers[i];
			piece.badRows = reader->badRows;
			piece.delimiter = reader->delimiter;
			piece.spaces = reader->spaces;
			piece.line = pieces[i].linesBefore;
			piece.expectedFields = i == 0 ? 0 : first.rows.CountFields(0);
			ReadRows(text.substr(pieces[i].begin, pieces[i].end - pieces[i].begin), &piece);
		}
	});
	// The first fault ends the reading; the rows before it still count
	// toward the first row of the wrong length.
	size_t used = readers.size();
	for (size_t i = 0; i < readers.size(); i++) {
		reader->skipped += readers[i].skipped;
		if (reader->badRow.line == 0)
			reader->badRow = readers[i].badRow;
		if (readers[i].failed) {
			reader->failed = true;
			reader->error = readers[i].error;
			used = i + 1;
			break;
		}
	}
	readers.resize(used);
	JoinRows(readers, &reader->rows);
	return true;
}

bool IsMissingCell(ECell kind)
{
	return kind == kCellMissing || kind == kCellInfinite;
}

std::string_view Trimmed(std::string_view cell)
{
	size_t first = cell.find_first_not_of(' ');
	if (first == std::string_view::npos)
		return cell.substr(0, 0);
	return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// The decimal place of the last digit written: 0 for 15, -2 for 1.50, 3 for
// 15e3.
int LastDigitPlace(const char* begin, const char* end)
{
	int place = 0;
	bool point = false;
	const char* c = begin + (*begin == '-' || *begin == '+');
	for (; c < end && ((*c >= '0' && *c <= '9') || *c == '.'); c++) {
		if (*c == '.')
			point = true;
		else if (point)
			place--;
	}
	if (c == end || (*c != 'e' && *c != 'E'))
		return place;
	c++;
	c += c < end && *c == '+';
	int exponent = 0;
	if (std::from_chars(c, end, exponent).ec != std::errc())
		exponent = c < end && *c == '-' ? -100000 : 100000;
	return place + std::clamp(exponent, -100000, 100000);
}

// Whether the float is the number written, to the last digit written: 0.1 is
// (as 0.100000001), 123456789 is not (123456792), nor is 1e-50 (0).
bool KeptByFloat(const char* begin, const char* end, float value)
{
	// Six significant digits always come back from a float, and so does an
	// integer below 10^7 (below 2^24); a short number without an exponent is
	// no denormal. Most cells end here.
	size_t digits = 0;
	bool point = false;
	bool exponent = false;
	for (const char* c = begin; c < end; c++) {
		if (*c >= '1' && *c <= '9')
			digits++;
		else if (*c == '0')
			digits += digits > 0;
		point = point || *c == '.';
		exponent = exponent || *c == 'e' || *c == 'E';
	}
	if (!exponent && end - begin < 24 && (digits <= 6 || (!point && digits <= 7)))
		return true;
	double written;
	if (std::from_chars(begin, end, written).ec != std::errc())
		return false;
	if (double(value) == written)
		return true;
	return std::fabs(double(value) - written) <= 0.5 * std::pow(10.0, LastDigitPlace(begin, end));
}

ECell ParseNumber(const char* begin, const char* end, float* value)
{
	// One sign only: "+-5" is no number.
	if (end - begin > 1 && *begin == '+' && begin[1] != '-')
		begin++;
	auto [stop, error] = std::from_chars(begin, end, *value);
	if (stop != end || begin == end)
		return kCellText;
	if (error == std::errc::result_out_of_range) {
		// Too small rounds to zero; too large has no float.
		std::string copy(begin, end);
		double wide = strtod(copy.c_str(), nullptr);
		if (std::fabs(wide) > double(FLT_MAX))
			return kCellTooLarge;
		*value = float(wide);
	}
	if (std::isnan(*value))
		return kCellMissing;
	if (std::isinf(*value)) {
		*value = NAN;
		return kCellInfinite;
	}
	return KeptByFloat(begin, end, *value) ? kCellNumber : kCellChanged;
}

} // namespace

ECell ClassifyCell(std::string_view cell, bool decimalComma, float* value)
{
	cell = Trimmed(cell);
	if (IsMissingValue(cell.data(), cell.size()))
		return kCellMissing;
	if (!decimalComma || std::count(cell.begin(), cell.end(), ',') != 1)
		return ParseNumber(cell.data(), cell.data() + cell.size(), value);
	std::string copy(cell);
	copy[copy.find(',')] = '.';
	return ParseNumber(copy.data(), copy.data() + copy.size(), value);
}

namespace {

struct SColumnCensus
{
	size_t numbers = 0;
	size_t commaNumbers = 0;
	size_t texts = 0;
};

// Reads every cell of a column as a number once: the values go into
// `numbers`, their kinds into `kinds`, for FillColumn to use.
SColumnCensus CountCells(const SRawRows& rows, size_t column, size_t firstRow, bool commaAllowed,
                         std::vector<float>* numbers, std::vector<uint8>* kinds)
{
	size_t count = rows.CountRows() - firstRow;
	numbers->assign(count, NAN);
	kinds->resize(count);
	// Runs of rows on several threads, their counts added after; as many
	// rows as a piece has bytes when a test sets it.
	size_t runRows = gPieceBytes > 0 ? gPieceBytes : size_t(1) << 16;
	size_t runs = std::max<size_t>(1, (count + runRows - 1) / runRows);
	std::vector<SColumnCensus> censuses(runs);
	ForEachPiece(runs, CountCores(), [&](size_t run) {
		SColumnCensus& census = censuses[run];
		float comma;
		for (size_t row = run * runRows; row < std::min(count, (run + 1) * runRows); row++) {
			std::string_view cell = rows.Field(row + firstRow, column);
			ECell kind = ClassifyCell(cell, false, &(*numbers)[row]);
			(*kinds)[row] = uint8(kind);
			if (kind == kCellText && commaAllowed &&
			    ClassifyCell(cell, true, &comma) == kCellNumber)
				census.commaNumbers++;
			else if (kind == kCellText)
				census.texts++;
			else if (!IsMissingCell(kind))
				census.numbers++;
		}
	});
	SColumnCensus census;
	for (const SColumnCensus& run : censuses) {
		census.numbers += run.numbers;
		census.commaNumbers += run.commaNumbers;
		census.texts += run.texts;
	}
	return census;
}

// The first row names the columns when it holds no number but some text.
bool IsHeader(const SRawRows& rows)
{
	bool text = false;
	float value;
	for (size_t column = 0; column < rows.CountFields(0); column++) {
		std::string_view cell = rows.Field(0, column);
		ECell kind = ClassifyCell(cell, false, &value);
		if (kind == kCellNumber || kind == kCellChanged || kind == kCellTooLarge ||
		    ClassifyCell(cell, true, &value) == kCellNumber)
			return false;
		text = text || kind == kCellText;
	}
	return text;
}

// Each byte as the character of that number.
std::string Latin1ToUtf8(std::string_view text)
{
	std::string converted;
	converted.reserve(text.size() * 2);
	for (char c : text) {
		uint8 byte = uint8(c);
		if (byte < 0x80) {
			converted += c;
			continue;
		}
		converted += char(0xC0 | byte >> 6);
		converted += char(0x80 | (byte & 0x3F));
	}
	return converted;
}

// The header's names, read as Latin-1 when they are not UTF-8.
void NameColumns(const SRawRows& rows, STable* table)
{
	std::vector<std::string> names(table->columns.size());
	for (size_t column = 0; table->header && column < names.size(); column++) {
		names[column] = std::string(rows.Field(0, column));
		if (!IsValidUtf8(names[column].data(), names[column].size())) {
			names[column] = Latin1ToUtf8(names[column]);
			table->latin1Header = true;
		}
	}
	NameTableColumns(names, table);
}

// The cells of text that are not UTF-8, in the rows kept, read as Latin-1.
void ReadLatin1Cells(STable* table)
{
	for (STableColumn& column : table->columns) {
		for (std::string& text : column.texts) {
			if (IsValidUtf8(text.data(), text.size()))
				continue;
			text = Latin1ToUtf8(text);
			table->latin1Cells++;
		}
	}
}

// Fills one column from the cells CountCells read; a cell that is no number
// in a column of numbers marks its row bad, and the first such cell is
// reported. Only decimal commas need the cells read again, and their kinds
// are kept for NoteCells.
void FillColumn(const SRawRows& rows, size_t column, size_t firstRow, bool decimalComma,
                std::vector<uint8>& kinds, STableColumn* into, std::vector<bool>* bad,
                STableError* firstBad)
{
	size_t count = rows.CountRows() - firstRow;
	if (into->kind == kColumnText) {
		into->numbers.clear();
		into->texts.reserve(count);
		for (size_t row = firstRow; row < rows.CountRows(); row++)
			into->texts.emplace_back(rows.Field(row, column));
		return;
	}
	for (size_t row = 0; row < count; row++) {
		ECell kind = ECell(kinds[row]);
		if (decimalComma) {
			kind = ClassifyCell(rows.Field(row + firstRow, column), true, &into->numbers[row]);
			kinds[row] = uint8(kind);
		}
		if (kind == kCellNumber || kind == kCellChanged || IsMissingCell(kind) || (*bad)[row])
			continue;
		into->numbers[row] = NAN;
		(*bad)[row] = true;
		int64 line = rows.lines[row + firstRow];
		if (firstBad->line == 0 || line < firstBad->line ||
		    (line == firstBad->line && int32(column + 1) < firstBad->column)) {
			std::string why =
			    kind == kCellTooLarge ? " is too large for a float" : " is not a number";
			*firstBad = STableError{line, int32(column + 1),
			                        Quoted(rows.Field(row + firstRow, column)) + why};
		}
	}
}

// Counts, in the rows that are kept, the missing values of a column of
// numbers by spelling and the values the float changes.
void NoteCells(const SRawRows& rows, size_t column, size_t firstRow,
               const std::vector<uint8>& kinds, const std::vector<bool>& bad, STableColumn* into)
{
	for (size_t row = 0; row < kinds.size(); row++) {
		ECell kind = ECell(kinds[row]);
		if (kind == kCellNumber || bad[row])
			continue;
		std::string_view cell = Trimmed(rows.Field(row + firstRow, column));
		if (IsMissingCell(kind)) {
			AddMissing(cell, kind == kCellInfinite, into);
			continue;
		}
		if (kind == kCellChanged && into->changedValues++ == 0) {
			into->changedText = cell;
			into->changedValue = into->numbers[row];
		}
	}
}

// Keeps the rows that are not bad, in every column alike.
void DropBadRows(const std::vector<bool>& bad, STable* table)
{
	auto keep = [&](auto& values) {
		size_t to = 0;
		for (size_t from = 0; from < values.size(); from++) {
			if (!bad[from])
				values[to++] = std::move(values[from]);
		}
		values.resize(to);
	};
	keep(table->lines);
	for (STableColumn& column : table->columns) {
		keep(column.numbers);
		keep(column.texts);
	}
}

bool Classify(const SRawRows& rows, EBadRows badRows, STable* table, STableError* error)
{
	size_t firstRow = table->header ? 1 : 0;
	size_t columns = rows.CountFields(0);
	table->columns.resize(columns);
	NameColumns(rows, table);
	std::vector<bool> bad(rows.CountRows() - firstRow, false);
	STableError firstBad;
	bool commaAllowed = table->delimiter != ',';
	std::vector<std::vector<uint8>> kinds(columns);
	for (size_t column = 0; column < columns; column++) {
		STableColumn& into = table->columns[column];
		SColumnCensus census =
		    CountCells(rows, column, firstRow, commaAllowed, &into.numbers, &kinds[column]);
		size_t numbers = census.numbers + census.commaNumbers;
		if (numbers == 0 && census.texts == 0)
			into.kind = kColumnEmpty;
		else
			into.kind = numbers > census.texts ? kColumnNumbers : kColumnText;
		bool comma = into.kind == kColumnNumbers && census.commaNumbers > 0;
		table->decimalComma = table->decimalComma || comma;
		FillColumn(rows, column, firstRow, comma, kinds[column], &into, &bad, &firstBad);
		if (into.kind != kColumnNumbers)
			std::vector<uint8>().swap(kinds[column]);
	}
	table->lines.assign(rows.lines.begin() + long(firstRow), rows.lines.end());
	if (firstBad.line != 0 && badRows == kStopAtBadRow) {
		*error = firstBad;
		return false;
	}
	for (size_t column = 0; column < columns; column++)
		NoteCells(rows, column, firstRow, kinds[column], bad, &table->columns[column]);
	int64 dropped = std::count(bad.begin(), bad.end(), true);
	table->skippedRows += dropped;
	if (dropped > 0)
		DropBadRows(bad, table);
	ReadLatin1Cells(table);
	return true;
}

// Text has no NUL and no control characters but tabs and line breaks.
bool CheckText(std::string_view text, STableError* error)
{
	for (size_t i = 0; i < text.size(); i++) {
		uint8 c = uint8(text[i]);
		if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f')
			continue;
		int64 line = 1 + std::count(text.begin(), text.begin() + long(i), '\n');
		char byte[8];
		snprintf(byte, sizeof(byte), "0x%02x", c);
		*error = STableError{line, 0,
		                     std::string("byte ") + byte + " at offset " + std::to_string(i) +
		                         ": this is not a table of text"};
		return false;
	}
	return true;
}

} // namespace

bool IsMissingValue(const char* text, size_t length)
{
	// What the common data frame readers take as missing, and a
	// spreadsheet's error values; "nan", "-nan" and the infinities are read
	// as numbers first.
	static const std::string_view kSpellings[] = {
	    "NA",    "N/A",    "#N/A",   "#NA",    "#N/A N/A", "<NA>",    "NaN",
	    "null",  "None",   "-",      ".",      "#NUM!",    "#DIV/0!", "#VALUE!",
	    "#REF!", "#NAME?", "#NULL!", "1.#IND", "-1.#IND",  "1.#QNAN", "-1.#QNAN",
	};
	if (length == 0)
		return true;
	// Most cells are numbers: a digit rules out every spelling but the "1.#".
	if (text[0] >= '0' && text[0] <= '9' && (length < 3 || text[2] != '#'))
		return false;
	for (std::string_view spelling : kSpellings) {
		if (spelling.size() == length && strncasecmp(spelling.data(), text, length) == 0)
			return true;
	}
	return false;
}

// A name given twice gets the first free ".1", ".2", … after it, counted per
// name as data frame readers count: x, x, x.1 give x, x.1, x.1.1.
void NameTableColumns(const std::vector<std::string>& names, STable* table)
{
	std::unordered_map<std::string, size_t> counts;
	std::unordered_map<std::string, int32> owners;
	for (size_t column = 0; column < table->columns.size(); column++) {
		std::string written = column < names.size() ? names[column] : "";
		if (written.empty())
			written = "Column " + std::to_string(column + 1);
		std::string name = written;
		size_t count = counts[name];
		while (count > 0) {
			counts[name] = count + 1;
			name.append(".").append(std::to_string(count));
			count = counts[name];
		}
		counts[name] = count + 1;
		STableColumn& into = table->columns[column];
		into.name = name;
		if (name != written)
			into.sameNameAs = owners[written];
		owners.emplace(name, int32(column));
	}
}

void AddMissing(std::string_view cell, bool infinite, STableColumn* into)
{
	for (SMissingKind& kind : into->missing) {
		if (kind.text == cell) {
			kind.count++;
			return;
		}
	}
	if (into->missing.size() < kMaxMissingKinds)
		into->missing.push_back(SMissingKind{std::string(cell), 1, infinite});
	else
		into->otherMissing++;
}

bool ParseTable(const char* bytes, size_t size, EBadRows badRows, STable* table, STableError* error)
{
	*table = STable();
	*error = STableError();
	std::string_view text(bytes, size);
	if (text.substr(0, 3) == "\xEF\xBB\xBF")
		text.remove_prefix(3);
	size_t pieceBytes = PieceBytesFor(text.size());
	if (pieceBytes == 0 && !CheckText(text, error))
		return false;
	if (IsBlank(text)) {
		error->text = "the file is empty";
		return false;
	}
	SReader reader;
	reader.badRows = badRows;
	reader.delimiter = GuessDelimiter(text);
	reader.spaces = reader.delimiter == ' ';
	if (pieceBytes == 0) {
		ReadRows(text, &reader);
	} else if (!ReadRowsInPieces(text, pieceBytes, &reader)) {
		CheckText(text, error);
		return false;
	}
	if (reader.failed) {
		*error = reader.error;
		return false;
	}
	table->delimiter = reader.delimiter;
	table->skippedRows = reader.skipped;
	const SRawRows& rows = reader.rows;
	if (reader.badRow.line > 0 && rows.CountRows() <= 1) {
		*error = reader.badRow;
		return false;
	}
	if (rows.CountRows() == 0) {
		error->text = "the file holds no rows";
		return false;
	}
	table->header = IsHeader(rows);
	if (table->header && rows.CountRows() == 1) {
		*error = STableError{rows.lines[0], 0, "a header row and no data"};
		return false;
	}
	bool classified = Classify(rows, badRows, table, error);
	const STableError& badRow = reader.badRow;
	if (badRow.line > 0 && (classified || error->line == 0 || badRow.line < error->line)) {
		*error = badRow;
		return false;
	}
	if (!classified)
		return false;
	if (table->CountRows() == 0) {
		error->text = "every row is bad: " + std::to_string(table->skippedRows) + " rows skipped";
		return false;
	}
	return true;
}

size_t CountImportThreads()
{
	cpu_set_t cores;
	if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
		return size_t(std::max(1, CPU_COUNT(&cores)));
	return 1;
}

void SetTablePieceBytes(size_t bytes)
{
	gPieceBytes = bytes;
}

int32 FindTableColumn(const STable& table, const std::string& name)
{
	for (size_t i = 0; i < table.columns.size(); i++) {
		if (table.columns[i].name == name)
			return int32(i);
	}
	char* end = nullptr;
	long number = strtol(name.c_str(), &end, 10);
	if (name.empty() || *end != '\0' || number < 1 || size_t(number) > table.columns.size())
		return -1;
	return int32(number - 1);
}

std::string DescribeColumn(const STable& table, int32 index)
{
	return "column " + std::to_string(index + 1) + " (" +
	       Quoted(table.columns[size_t(index)].name) + ")";
}

std::string FormatTableError(const std::string& file, const STable& table, const STableError& error)
{
	std::string place;
	if (error.line > 0)
		place = "line " + std::to_string(error.line);
	if (error.column > 0) {
		place += place.empty() ? "" : ", ";
		if (size_t(error.column) <= table.columns.size())
			place += DescribeColumn(table, error.column - 1);
		else
			place += "column " + std::to_string(error.column);
	}
	return file + ": " + (place.empty() ? "" : place + ": ") + error.text;
}

namespace {

std::string Counted(int64 count, const char* one, const char* many)
{
	return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "column 2 ("Ozone"): 38 cells taken as missing: 37 "NA", 1 "inf" (infinite)"
std::string DescribeMissing(const STable& table, int32 index)
{
	const STableColumn& column = table.columns[size_t(index)];
	int64 total = column.otherMissing;
	std::string kinds;
	for (const SMissingKind& kind : column.missing) {
		total += kind.count;
		kinds += kinds.empty() ? "" : ", ";
		kinds +=
		    std::to_string(kind.count) + " " + (kind.text.empty() ? "empty" : Quoted(kind.text));
		kinds += kind.infinite ? " (infinite)" : "";
	}
	if (column.otherMissing > 0)
		kinds += ", " + std::to_string(column.otherMissing) + " of other spellings";
	return DescribeColumn(table, index) + ": " + Counted(total, "cell", "cells") +
	       " taken as missing: " + kinds;
}

// "column 1 ("id"): 2 values keep only the 7 or so digits a float holds:
// 123456789 is stored as 123456792"
std::string DescribeChanged(const STable& table, int32 index)
{
	const STableColumn& column = table.columns[size_t(index)];
	char stored[32];
	snprintf(stored, sizeof(stored), "%.9g", double(column.changedValue));
	return DescribeColumn(table, index) + ": " +
	       Counted(column.changedValues, "value keeps", "values keep") +
	       " only the 7 or so digits a float holds: " + Quoted(column.changedText) +
	       " is stored as " + stored;
}

} // namespace

std::vector<std::string> DescribeTableNotes(const STable& table)
{
	std::vector<std::string> notes;
	if (table.latin1Header)
		notes.push_back("the header is not UTF-8 and is read as Latin-1");
	if (table.latin1Cells > 0)
		notes.push_back(Counted(table.latin1Cells, "cell", "cells") +
		                " of text not UTF-8 read as Latin-1");
	for (int32 index = 0; index < int32(table.columns.size()); index++) {
		int32 other = table.columns[size_t(index)].sameNameAs;
		if (other >= 0)
			notes.push_back("column " + std::to_string(index + 1) + " has the name of column " +
			                std::to_string(other + 1) + " and is taken as " +
			                Quoted(table.columns[size_t(index)].name));
	}
	for (int32 index = 0; index < int32(table.columns.size()); index++) {
		const STableColumn& column = table.columns[size_t(index)];
		if (column.kind != kColumnNumbers)
			continue;
		if (!column.missing.empty())
			notes.push_back(DescribeMissing(table, index));
		if (column.changedValues > 0)
			notes.push_back(DescribeChanged(table, index));
	}
	return notes;
}
