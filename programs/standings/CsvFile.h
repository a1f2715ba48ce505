#pragma once
// The standings as a CSV file for a spreadsheet on a Russian-locale PC, in the dialect of
// core/formats/Csv.h: Windows-1251, ';' between fields, CR LF, a heading row.
#include <ostream>
#include <string>
#include <string_view>

#include "core/formats/Csv.h"
#include "programs/standings/Standings.h"

namespace erudion::standings {

// The cell quoting of every CSV file the programs write (core/formats/Csv.h).
using erudion::AppendCsvField;

void WriteCsv(std::ostream& out, const Standings& standings);

}  // namespace erudion::standings
