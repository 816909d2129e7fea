// Reading a table of text: the delimiter is guessed from the first lines,
// libcsv splits the fields (quotes, embedded delimiters and line breaks), and
// then each column is found to hold numbers or text.
#include "tools/qvimport/TableText.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>

#include <csv.h>

#include "platform/support/MessageDump.h"
#include "platform/support/Parallel.h"
#include "services/Formatting.h"
#include "tools/qvimport/ImportProgress.h"

namespace {

struct SColumnCensus
{
	size_t numbers = 0;
	size_t commaNumbers = 0;
	size_t texts = 0;
	// Cells read as a number to the last digit: the only ones whose text is
	// not kept.
	size_t plain = 0;
};

// The cells of a column in a piece that are not plain numbers, in the order
// of their rows: what is decided once every piece is read (bad cells, the
// spellings of missing values, decimal commas, text) needs their text.
struct SOddCells
{
	std::vector<size_t> rows;
	std::vector<uint8> kinds;
	std::string text;
	std::vector<size_t> ends;

	size_t Count() const { return rows.size(); }
	std::string_view Text(size_t i) const
	{
		size_t start = i == 0 ? 0 : ends[i - 1];
		return std::string_view(text).substr(start, ends[i] - start);
	}
	void Add(size_t row, ECell kind, std::string_view cell)
	{
		rows.push_back(row);
		kinds.push_back(uint8(kind));
		text.append(cell);
		ends.push_back(text.size());
	}
};

// Where a piece puts its rows: the table's own columns, from the piece's
// first row on, with room for as many rows as it may hold.
struct SRowsOut
{
	std::vector<float*> numbers;
	int64* lines = nullptr;
	// When the cells of text are read again: one column's texts, or none.
	std::vector<std::string*> texts;
	size_t room = 0;
};

enum EReading
{
	// The first row's fields only, which every piece needs.
	kReadFirstRow,
	// Each row's cells read as numbers into the columns.
	kReadCells,
	// The cells of the text columns, for a piece whose text columns hold
	// numbers too.
	kReadTexts,
};

// What the parser's callbacks share while the lines are fed to it.
struct SReader
{
	EReading reading = kReadCells;
	EBadRows badRows = kStopAtBadRow;
	bool spaces = false;
	char delimiter = ',';
	int64 line = 0;
	int64 rowLine = 0;
	bool inRow = false;
	// The physical line being fed, for the message about a row of another
	// delimiter.
	std::string_view lineText;
	// The fields of the row being read, back to back.
	std::string rowText;
	std::vector<size_t> rowEnds;
	size_t fieldsInRow = 0;
	int64 skipped = 0;
	// The first row of the wrong length, reported once the cells of the
	// others were checked, when no bad cell comes before it.
	STableError badRow;
	bool failed = false;
	STableError error;
	// The fields of the table's first row; 0 until a reading finds it.
	size_t columns = 0;
	// Rows of the right length read, and of them the rows of data: the
	// first piece leaves out a header.
	size_t rowsRead = 0;
	size_t dataRows = 0;
	bool header = false;
	// Stop once this many rows are read; 0 reads them all.
	size_t stopAfterRows = 0;
	ETableBytes bytes = kKeepTableBytes;
	// The first row's line, and with kReadFirstRow its fields.
	std::vector<std::string> firstFields;
	int64 firstLine = 0;
	// kReadCells: where the values go, and per column what they were.
	SRowsOut out;
	bool commaAllowed = false;
	std::vector<SColumnCensus> census;
	std::vector<SOddCells> odd;

	std::string_view Field(size_t column) const
	{
		size_t start = column == 0 ? 0 : rowEnds[column - 1];
		return std::string_view(rowText).substr(start, rowEnds[column] - start);
	}
};

bool IsMissingCell(ECell kind)
{
	return kind == kCellMissing || kind == kCellInfinite;
}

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
	reader->rowText.append(static_cast<const char*>(bytes), length);
	reader->rowEnds.push_back(reader->rowText.size());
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

// Reads each cell of a row of data as a number into its column, counting
// what the column holds; a cell that is not a plain number keeps its text.
void ReadCells(SReader* reader)
{
	SRowsOut& out = reader->out;
	size_t row = reader->dataRows;
	assert(row < out.room && "a piece holds no more rows than row ends");
	if (row >= out.room)
		return;
	out.lines[row] = reader->rowLine;
	for (size_t column = 0; column < reader->columns; column++) {
		std::string_view cell = reader->Field(column);
		SColumnCensus& census = reader->census[column];
		float value = NAN;
		ECell kind = ClassifyCell(cell, false, &value);
		out.numbers[column][row] = value;
		if (kind == kCellNumber) {
			census.numbers++;
			census.plain++;
			continue;
		}
		reader->odd[column].Add(row, kind, cell);
		float comma;
		if (kind == kCellText && reader->commaAllowed &&
		    ClassifyCell(cell, true, &comma) == kCellNumber)
			census.commaNumbers++;
		else if (kind == kCellText)
			census.texts++;
		else if (!IsMissingCell(kind))
			census.numbers++;
	}
}

// A row of the right length: the first row's fields are kept, the rows of
// data read as the reading asks.
void TakeRow(SReader* reader)
{
	bool data = !(reader->header && reader->rowsRead == 0);
	reader->rowsRead++;
	switch (reader->reading) {
	case kReadFirstRow:
		// Carriage returns alone end rows inside one line the parser is fed.
		if (reader->rowsRead > 1)
			return;
		for (size_t column = 0; column < reader->columns; column++)
			reader->firstFields.emplace_back(reader->Field(column));
		reader->firstLine = reader->rowLine;
		return;
	case kReadCells:
		if (data)
			ReadCells(reader);
		break;
	case kReadTexts:
		for (size_t column = 0; data && column < reader->columns; column++) {
			if (reader->out.texts[column] != nullptr && reader->dataRows < reader->out.room)
				reader->out.texts[column][reader->dataRows] = reader->Field(column);
		}
		break;
	}
	reader->dataRows += data;
}

void OnRow(int, void* data)
{
	SReader* reader = static_cast<SReader*>(data);
	size_t count = reader->fieldsInRow;
	reader->fieldsInRow = 0;
	reader->inRow = false;
	if (reader->failed) {
		reader->rowText.clear();
		reader->rowEnds.clear();
		return;
	}
	if (count > size_t(kMaxTableColumns)) {
		Fail(reader, reader->rowLine, 0,
		     std::to_string(count) + " fields, more than the " + std::to_string(kMaxTableColumns) +
		         " columns a table may have");
		return;
	}
	if (count == 0)
		return;
	size_t expected = reader->columns > 0 ? reader->columns : count;
	if (count != expected) {
		if (reader->badRows == kStopAtBadRow)
			ReportFieldCount(reader, count, expected);
		else
			reader->skipped++;
	} else {
		reader->columns = count;
		TakeRow(reader);
	}
	reader->rowText.clear();
	reader->rowEnds.clear();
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
		       (reader->stopAfterRows == 0 || reader->rowsRead < reader->stopAfterRows);
	});
	if (!reader->failed && csv_fini(&parser, OnField, OnRow, reader) != 0)
		Fail(reader, reader->rowLine, 0, "the quoted field that starts here is never closed");
	csv_free(&parser);
}

size_t gPieceBytes = 0;
// Below this a table is read on one thread.
constexpr size_t kLeastPieceBytes = 1 << 20;

// How much of the text a piece holds; 0 when one thread reads it all.
size_t PieceBytesFor(size_t size)
{
	if (gPieceBytes > 0)
		return gPieceBytes;
	size_t threads = size_t(ParallelThreads());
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
	// First the counts, in a loop with no branch the compiler can make wide.
	const uint8* bytes = reinterpret_cast<const uint8*>(text.data());
	size_t quotes = 0;
	size_t breaks = 0;
	size_t control = 0;
	for (size_t i = stretch->begin; i < stretch->end; i++) {
		uint8 c = bytes[i];
		quotes += c == '"';
		breaks += c == '\n';
		control += c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
	}
	stretch->quotes = quotes;
	stretch->breaks = breaks;
	stretch->control = control > 0;
	// Then the first line break after an even and after an odd count of
	// quotes: near the start, unless the stretch starts in a long quoted
	// field. Once no quote is left, the other parity never comes.
	bool found[2] = {false, false};
	size_t seenQuotes = 0;
	size_t seenBreaks = 0;
	for (size_t i = stretch->begin; i < stretch->end; i++) {
		if (found[seenQuotes & 1] && (found[0] == found[1] || seenQuotes == quotes))
			break;
		if (bytes[i] == '"') {
			seenQuotes++;
		} else if (bytes[i] == '\n') {
			seenBreaks++;
			size_t parity = seenQuotes & 1;
			if (!found[parity]) {
				found[parity] = true;
				stretch->lineStart[parity] = i + 1;
				stretch->breaksBefore[parity] = seenBreaks;
			}
		}
	}
	for (size_t parity = 0; parity < 2; parity++) {
		if (!found[parity])
			stretch->lineStart[parity] = 0;
	}
}

// Gives back the pages of a mapped file that lie wholly in `text`, when the
// reading may.
void ReleasePages(std::string_view text, ETableBytes kind)
{
	if (kind != kReleaseTableBytes)
		return;
	uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
	uintptr_t begin = (uintptr_t(text.data()) + page - 1) & ~(page - 1);
	uintptr_t end = (uintptr_t(text.data()) + text.size()) & ~(page - 1);
	if (end > begin)
		madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// A piece of the table: whole rows, from a line that starts outside quotes,
// and the lines before it.
struct SPiece
{
	size_t begin = 0;
	size_t end = 0;
	int64 linesBefore = 0;
	// The piece's room in the columns: as many rows as it may hold, the
	// header aside.
	size_t room = 0;
	size_t firstRow = 0;
};

// Cuts the text into pieces of about `pieceBytes` at lines that start
// outside quotes. A quote opens or closes a field, or is one of a doubled
// pair inside one, so the count of quotes before a line break tells whether
// it ends a row; a table a quote breaks is cut where the count says and the
// piece that holds the fault reports it as one reading would. False for a
// byte no text holds.
bool CutPieces(std::string_view text, size_t pieceBytes, ETableBytes kind,
               std::vector<SPiece>* pieces)
{
	size_t count = (text.size() + pieceBytes - 1) / pieceBytes;
	std::vector<SStretch> stretches(count);
	for (size_t i = 0; i < count; i++) {
		stretches[i].begin = i * pieceBytes;
		stretches[i].end = std::min(text.size(), (i + 1) * pieceBytes);
	}
	ParallelForEach(count, [&](size_t i) {
		ScanStretch(text, &stretches[i]);
		ReleasePages(text.substr(stretches[i].begin, stretches[i].end - stretches[i].begin), kind);
	});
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

// The pieces of the table, one when it is read on one thread. False for a
// byte no text holds.
bool CutTable(std::string_view text, size_t pieceBytes, ETableBytes kind,
              std::vector<SPiece>* pieces)
{
	if (pieceBytes > 0)
		return CutPieces(text, pieceBytes, kind, pieces);
	*pieces = {SPiece{0, text.size(), 0}};
	return true;
}

// The most rows a stretch of text may hold: a row ends at a line break, a
// carriage return of its own, or the end of the text.
size_t CountRowEnds(std::string_view text)
{
	if (text.empty())
		return 0;
	size_t ends = 0;
	for (size_t i = 0; i + 1 < text.size(); i++)
		ends += size_t(text[i] == '\n') + (size_t(text[i] == '\r') & size_t(text[i + 1] != '\n'));
	// The last byte ends a row whatever it is.
	return ends + 1;
}

// The piece the table's first row starts in, after any blank lines.
size_t PieceOfLine(const std::vector<SPiece>& pieces, int64 line)
{
	size_t found = 0;
	for (size_t i = 0; i < pieces.size() && pieces[i].linesBefore < line; i++)
		found = i;
	return found;
}

// Each piece's room in the columns, one after another; a header takes none.
void PlaceRooms(std::string_view text, ETableBytes kind, std::vector<SPiece>* pieces,
                size_t headerPiece)
{
	ParallelForEach(pieces->size(), [&](size_t i) {
		SPiece& piece = (*pieces)[i];
		std::string_view bytes = text.substr(piece.begin, piece.end - piece.begin);
		piece.room = CountRowEnds(bytes);
		ReleasePages(bytes, kind);
	});
	size_t room = 0;
	for (size_t i = 0; i < pieces->size(); i++) {
		SPiece& piece = (*pieces)[i];
		piece.room -= i == headerPiece && piece.room > 0;
		piece.firstRow = room;
		room += piece.room;
	}
}

// Reads the pieces on several threads, each into its room in `columns` and
// `lines`, as `setup` says: the same rows, lines, skipped rows and first fault
// as one reading, once the readers are taken in order up to the first that
// failed.
std::vector<SReader> ReadPieces(std::string_view text, const std::vector<SPiece>& pieces,
                                const SReader& setup, std::vector<STableColumn>* columns,
                                std::vector<int64>* lines, SProgressCounts* progress)
{
	size_t room = pieces.back().firstRow + pieces.back().room;
	lines->resize(room);
	for (STableColumn& column : *columns)
		column.numbers.resize(room);
	std::vector<SReader> readers(pieces.size());
	ParallelForEach(pieces.size(), [&](size_t i) {
		const SPiece& piece = pieces[i];
		SReader& reader = readers[i];
		reader = setup;
		reader.line = piece.linesBefore;
		reader.header = setup.header && i == PieceOfLine(pieces, setup.firstLine);
		reader.out.room = piece.room;
		reader.out.lines = lines->data() + piece.firstRow;
		for (STableColumn& column : *columns)
			reader.out.numbers.push_back(column.numbers.data() + piece.firstRow);
		reader.census.resize(setup.columns);
		reader.odd.resize(setup.columns);
		ReadRows(text.substr(piece.begin, piece.end - piece.begin), &reader);
		ReleasePages(text.substr(piece.begin, piece.end - piece.begin), setup.bytes);
		if (progress != nullptr) {
			progress->bytes += piece.end - piece.begin;
			progress->rows += reader.dataRows;
		}
	});
	return readers;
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

// The first row names the columns when it holds no number but some text.
bool IsHeader(const std::vector<std::string>& fields)
{
	bool text = false;
	float value;
	for (const std::string& cell : fields) {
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
void NameColumns(const std::vector<std::string>& fields, STable* table)
{
	std::vector<std::string> names(table->columns.size());
	for (size_t column = 0; table->header && column < names.size(); column++) {
		names[column] = fields[column];
		if (!IsValidUtf8(names[column].data(), names[column].size())) {
			names[column] = Latin1ToUtf8(names[column]);
			table->latin1Header = true;
		}
	}
	NameTableColumns(names, table);
}

// What a piece found of a column of numbers that the notes tell: its missing
// values by spelling in the order first seen, every spelling, and the values
// the float changes.
struct SPieceNotes
{
	std::vector<SMissingKind> missing;
	std::unordered_map<std::string_view, size_t> spellings;
	int64 changedValues = 0;
	std::string changedText;
	float changedValue = 0;
};

// What is decided of each column once every piece is read.
struct SColumnPlan
{
	EColumnKind kind = kColumnEmpty;
	bool decimalComma = false;
};

// One piece's part of the reading's end, on a thread of its own: decimal
// commas read, bad rows found (the first bad cell kept), and the notes and
// texts of the rows that are not bad.
struct SPieceEnd
{
	std::vector<uint8> bad;
	STableError firstBad;
	std::vector<SPieceNotes> notes;
	size_t kept = 0;
	int64 latin1Cells = 0;
};

bool Before(const STableError& a, const STableError& b)
{
	return b.line == 0 || a.line < b.line || (a.line == b.line && a.column < b.column);
}

// A cell that is no number in a column of numbers marks its row bad, and the
// first such cell is kept. With decimal commas, the cells of text are read
// again as numbers.
void FindBadCells(SReader& reader, const std::vector<SColumnPlan>& plans, SPieceEnd* end)
{
	end->bad.assign(reader.dataRows, 0);
	for (size_t column = 0; column < plans.size(); column++) {
		if (plans[column].kind == kColumnText)
			continue;
		SOddCells& odd = reader.odd[column];
		float* numbers = reader.out.numbers[column];
		for (size_t i = 0; i < odd.Count(); i++) {
			size_t row = odd.rows[i];
			ECell kind = ECell(odd.kinds[i]);
			if (plans[column].decimalComma && kind == kCellText) {
				kind = ClassifyCell(odd.Text(i), true, &numbers[row]);
				odd.kinds[i] = uint8(kind);
			}
			if (kind == kCellNumber || kind == kCellChanged || IsMissingCell(kind) || end->bad[row])
				continue;
			numbers[row] = NAN;
			end->bad[row] = 1;
			STableError fault{reader.out.lines[row], int32(column + 1), ""};
			if (Before(fault, end->firstBad)) {
				std::string why =
				    kind == kCellTooLarge ? " is too large for a float" : " is not a number";
				fault.text = Quoted(odd.Text(i)) + why;
				end->firstBad = fault;
			}
		}
	}
}

// Counts, in the rows that are not bad, the missing values of each column of
// numbers by spelling and the values the float changes.
void NoteCells(const SReader& reader, const std::vector<SColumnPlan>& plans, SPieceEnd* end)
{
	end->notes.resize(plans.size());
	for (size_t column = 0; column < plans.size(); column++) {
		if (plans[column].kind != kColumnNumbers)
			continue;
		const SOddCells& odd = reader.odd[column];
		SPieceNotes& notes = end->notes[column];
		for (size_t i = 0; i < odd.Count(); i++) {
			ECell kind = ECell(odd.kinds[i]);
			if (kind == kCellNumber || end->bad[odd.rows[i]])
				continue;
			std::string_view cell = Trimmed(odd.Text(i));
			if (IsMissingCell(kind)) {
				auto [place, added] = notes.spellings.emplace(cell, notes.missing.size());
				if (added)
					notes.missing.push_back(
					    SMissingKind{std::string(cell), 0, kind == kCellInfinite});
				notes.missing[place->second].count++;
				continue;
			}
			if (kind == kCellChanged && notes.changedValues++ == 0) {
				notes.changedText = cell;
				notes.changedValue = reader.out.numbers[column][odd.rows[i]];
			}
		}
	}
}

// The texts of a piece's text columns: kept with the cells when no cell was
// a plain number, else read again from the piece.
void FillTexts(std::string_view text, const SPiece& piece, const SReader& reader,
               const std::vector<SColumnPlan>& plans, std::vector<STableColumn>& columns)
{
	SReader again;
	bool readAgain = false;
	again.out.texts.assign(plans.size(), nullptr);
	for (size_t column = 0; column < plans.size(); column++) {
		if (plans[column].kind != kColumnText)
			continue;
		std::string* texts = columns[column].texts.data() + piece.firstRow;
		if (reader.census[column].plain > 0) {
			again.out.texts[column] = texts;
			readAgain = true;
			continue;
		}
		const SOddCells& odd = reader.odd[column];
		for (size_t i = 0; i < odd.Count(); i++)
			texts[odd.rows[i]] = odd.Text(i);
	}
	if (!readAgain)
		return;
	again.reading = kReadTexts;
	again.badRows = reader.badRows;
	again.delimiter = reader.delimiter;
	again.spaces = reader.spaces;
	again.columns = reader.columns;
	again.header = reader.header;
	again.line = piece.linesBefore;
	again.out.room = piece.room;
	ReadRows(text.substr(piece.begin, piece.end - piece.begin), &again);
	ReleasePages(text.substr(piece.begin, piece.end - piece.begin), reader.bytes);
}

// Moves the rows that are not bad to the front of the piece's room, in every
// column alike, and reads the cells of text that are not UTF-8 as Latin-1.
void KeepGoodRows(const SPiece& piece, size_t rows, std::vector<STableColumn>& columns,
                  std::vector<int64>& lines, SPieceEnd* end)
{
	auto keep = [&](auto* values) {
		size_t to = 0;
		for (size_t from = 0; from < rows; from++) {
			if (end->bad[from])
				continue;
			if (to != from)
				values[to] = std::move(values[from]);
			to++;
		}
		return to;
	};
	end->kept = keep(lines.data() + piece.firstRow);
	for (STableColumn& column : columns) {
		if (column.kind == kColumnText) {
			std::string* texts = column.texts.data() + piece.firstRow;
			keep(texts);
			for (size_t row = 0; row < end->kept; row++) {
				if (IsValidUtf8(texts[row].data(), texts[row].size()))
					continue;
				texts[row] = Latin1ToUtf8(texts[row]);
				end->latin1Cells++;
			}
		} else {
			keep(column.numbers.data() + piece.firstRow);
		}
	}
}

// The pieces' rows one after another: each piece's kept rows move down to
// where the last piece's end, in order, so no row is overwritten before it
// moved.
template <typename T>
void JoinPieces(const std::vector<SPiece>& pieces, const std::vector<SPieceEnd>& ends,
                std::vector<T>* values)
{
	size_t to = 0;
	for (size_t i = 0; i < ends.size(); i++) {
		auto from = values->begin() + long(pieces[i].firstRow);
		if (to != pieces[i].firstRow)
			std::move(from, from + long(ends[i].kept), values->begin() + long(to));
		to += ends[i].kept;
	}
	values->resize(to);
	// Room left by many line breaks inside quotes or blank lines.
	if (values->capacity() / 2 > to)
		values->shrink_to_fit();
}

void AddNotes(const SPieceNotes& notes, STableColumn* into)
{
	for (const SMissingKind& kind : notes.missing) {
		auto same = std::find_if(into->missing.begin(), into->missing.end(),
		                         [&](const SMissingKind& k) { return k.text == kind.text; });
		if (same != into->missing.end())
			same->count += kind.count;
		else if (into->missing.size() < kMaxMissingKinds)
			into->missing.push_back(kind);
		else
			into->otherMissing += kind.count;
	}
	if (notes.changedValues > 0 && into->changedValues == 0) {
		into->changedText = notes.changedText;
		into->changedValue = notes.changedValue;
	}
	into->changedValues += notes.changedValues;
}

// Each column holds numbers or text by what most of its cells hold, counted
// over every piece; a column of numbers whose other cells are numbers with a
// decimal comma reads them so.
std::vector<SColumnPlan> PlanColumns(const std::vector<SReader>& readers, STable* table)
{
	std::vector<SColumnPlan> plans(table->columns.size());
	for (size_t column = 0; column < plans.size(); column++) {
		SColumnCensus census;
		for (const SReader& reader : readers) {
			census.numbers += reader.census[column].numbers;
			census.commaNumbers += reader.census[column].commaNumbers;
			census.texts += reader.census[column].texts;
		}
		size_t numbers = census.numbers + census.commaNumbers;
		SColumnPlan& plan = plans[column];
		if (numbers == 0 && census.texts == 0)
			plan.kind = kColumnEmpty;
		else
			plan.kind = numbers > census.texts ? kColumnNumbers : kColumnText;
		plan.decimalComma = plan.kind == kColumnNumbers && census.commaNumbers > 0;
		table->decimalComma = table->decimalComma || plan.decimalComma;
		table->columns[column].kind = plan.kind;
	}
	return plans;
}

// The reading's end: each piece on a thread of its own finds its bad rows,
// notes and texts, and the pieces are joined once, in order.
bool Classify(std::string_view text, const std::vector<SPiece>& pieces,
              std::vector<SReader>& readers, EBadRows badRows, STable* table, STableError* error)
{
	std::vector<SColumnPlan> plans = PlanColumns(readers, table);
	std::vector<STableColumn>& columns = table->columns;
	size_t room = table->lines.size();
	for (size_t column = 0; column < columns.size(); column++) {
		if (plans[column].kind == kColumnText)
			columns[column].texts.resize(room);
	}
	std::vector<SPieceEnd> ends(readers.size());
	ParallelForEach(readers.size(), [&](size_t i) {
		FindBadCells(readers[i], plans, &ends[i]);
		if (badRows == kSkipBadRows || ends[i].firstBad.line == 0)
			NoteCells(readers[i], plans, &ends[i]);
	});
	STableError firstBad;
	for (const SPieceEnd& end : ends) {
		if (end.firstBad.line != 0 && Before(end.firstBad, firstBad))
			firstBad = end.firstBad;
	}
	if (firstBad.line != 0 && badRows == kStopAtBadRow) {
		*error = firstBad;
		return false;
	}
	ParallelForEach(readers.size(), [&](size_t i) {
		FillTexts(text, pieces[i], readers[i], plans, columns);
		std::vector<SOddCells>().swap(readers[i].odd);
		KeepGoodRows(pieces[i], readers[i].dataRows, columns, table->lines, &ends[i]);
	});
	for (size_t i = 0; i < ends.size(); i++) {
		table->skippedRows += int64(readers[i].dataRows - ends[i].kept);
		table->latin1Cells += ends[i].latin1Cells;
		for (size_t column = 0; column < columns.size(); column++) {
			if (plans[column].kind == kColumnNumbers)
				AddNotes(ends[i].notes[column], &columns[column]);
		}
	}
	JoinPieces(pieces, ends, &table->lines);
	for (STableColumn& column : columns) {
		if (column.kind == kColumnText) {
			JoinPieces(pieces, ends, &column.texts);
			std::vector<float>().swap(column.numbers);
		} else {
			JoinPieces(pieces, ends, &column.numbers);
		}
	}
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

bool ParseTable(const char* bytes, size_t size, EBadRows badRows, STable* table, STableError* error,
                SProgressCounts* progress, ETableBytes kind)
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
	SReader setup;
	setup.badRows = badRows;
	setup.delimiter = GuessDelimiter(text);
	setup.spaces = setup.delimiter == ' ';
	setup.commaAllowed = setup.delimiter != ',';
	std::vector<SPiece> pieces;
	setup.bytes = kind;
	if (!CutTable(text, pieceBytes, kind, &pieces)) {
		CheckText(text, error);
		return false;
	}
	// The first row: how many fields every piece's rows have, and whether it
	// names the columns. A fault before its end is the reading's first.
	SReader first = setup;
	first.reading = kReadFirstRow;
	first.stopAfterRows = 1;
	ReadRows(text, &first);
	if (first.failed) {
		*error = first.error;
		return false;
	}
	if (first.rowsRead == 0) {
		error->text = "the file holds no rows";
		return false;
	}
	setup.columns = first.columns;
	setup.header = IsHeader(first.firstFields);
	setup.firstLine = first.firstLine;
	PlaceRooms(text, kind, &pieces,
	           setup.header ? PieceOfLine(pieces, setup.firstLine) : pieces.size());
	std::vector<STableColumn> columns(setup.columns);
	std::vector<int64> lines;
	std::vector<SReader> readers = ReadPieces(text, pieces, setup, &columns, &lines, progress);

	// The first fault ends the reading; the rows before it still count
	// toward the first row of the wrong length.
	STableError badRow;
	size_t rows = setup.header ? 1 : 0;
	for (const SReader& reader : readers) {
		table->skippedRows += reader.skipped;
		if (badRow.line == 0)
			badRow = reader.badRow;
		if (reader.failed) {
			*error = reader.error;
			return false;
		}
		rows += reader.dataRows;
	}
	table->delimiter = setup.delimiter;
	if (badRow.line > 0 && rows <= 1) {
		*error = badRow;
		return false;
	}
	table->header = setup.header;
	if (table->header && rows == 1) {
		*error = STableError{first.firstLine, 0, "a header row and no data"};
		return false;
	}
	table->columns = std::move(columns);
	table->lines = std::move(lines);
	NameColumns(first.firstFields, table);
	bool classified = Classify(text, pieces, readers, badRows, table, error);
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
