#pragma once
// The dialect of every CSV file the programs write for a spreadsheet on a Russian-locale PC
// (standings.csv, protocol_<school>.csv, report.csv): ';' between fields, CR LF, a heading row;
// the file is Windows-1251, which its writer applies. Texts go in as written, except that a cell
// a spreadsheet would take for a formula is made plain text. This is its one cell quoting and
// its one reading of a row; it reads and writes no file.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace erudion {

inline constexpr std::string_view kCsvRowEnd = "\r\n";

// Appends one field: quoted (with "" for ") when it holds ';', '"', a line break or edge
// spaces; a field that begins with = + - @, a tab or a CR gets an apostrophe in front, inside
// quotes, so that a spreadsheet shows it as text instead of running it as a formula.
void AppendCsvField(std::string& out, std::string_view field);

// The fields of one row as AppendCsvField wrote them, ';' between them (`row` without its CR LF;
// a quoted field may hold line breaks of its own). A quoted field's apostrophe in front of a
// formula's first character is taken off again. Nothing when a quote is left open or a quoted
// field is followed by anything but ';'.
std::optional<std::vector<std::string>> SplitCsvRow(std::string_view row);

// The same fields as views into `row`, for a row without a quote in it (each field then is the
// text between its ';'s), put into `fields` from its start: how many fields the row has (those
// past fields.size() are counted, not kept). Nothing for a row with a quote, which SplitCsvRow
// reads.
std::optional<size_t> SplitUnquotedCsvRow(std::string_view row, std::span<std::string_view> fields);

// The rows of a whole file's text, each without its CR LF (a line break inside quotes stays in
// its row); a last row without its end counts too. Nothing when a quote is left open at the end.
std::optional<std::vector<std::string_view>> CsvRows(std::string_view text);

}  // namespace erudion
