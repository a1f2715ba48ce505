#pragma once
// The standings as an aligned table for the terminal. Knows nothing of files.
#include <ostream>
#include <string_view>

#include "programs/standings/Standings.h"

namespace erudion::standings {

// The widest line written for the terminal. A console window is 80 columns wide unless someone
// widens it, and the classic Windows console starts a new line after a line that fills it
// exactly, so a line of 80 characters would be followed by an empty one.
inline constexpr size_t kTerminalWidth = 79;

// UTF-8 text, columns padded to the widest cell counted in characters, a heading row and a
// rule, then one row per line (LF). Where that would be wider than kTerminalWidth, the columns
// of typed texts are narrowed (class and school first, then the names, never below their
// headings) and their texts go on in the lines below, broken after a word where one fits. The
// place, stage, time and ending are never broken. Control characters in the texts are shown as
// "?".
void WriteTable(std::ostream& out, const Standings& standings);

// Writes a list such as the count under the table (UTF-8) in lines of at most kTerminalWidth
// characters, breaking only at a space after a comma, semicolon or colon, so that no item is
// cut in two; then LF.
void WriteListLines(std::ostream& out, std::string_view text);

}  // namespace erudion::standings
