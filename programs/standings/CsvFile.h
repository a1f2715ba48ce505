#pragma once
// The standings as a CSV file for a spreadsheet on a Russian-locale PC: Windows-1251, ';'
// between fields, CR LF, a heading row. Texts go in as written, except that a cell a
// spreadsheet would take for a formula is made plain text.
#include <ostream>
#include <string>
#include <string_view>

#include "programs/standings/Standings.h"

namespace erudion::standings {

// Appends one field: quoted (with "" for ") when it holds ';', '"', a line break or edge
// spaces; a field that begins with = + - @, a tab or a CR gets an apostrophe in front, inside
// quotes, so that a spreadsheet shows it as text instead of running it as a formula.
void AppendCsvField(std::string& out, std::string_view field);

void WriteCsv(std::ostream& out, const Standings& standings);

}  // namespace erudion::standings
