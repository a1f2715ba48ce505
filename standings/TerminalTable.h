#pragma once
// The standings as an aligned table for the terminal. Knows nothing of files.
#include <ostream>

#include "standings/Standings.h"

namespace erudion::standings {

// UTF-8 text, columns padded to the widest cell counted in characters, a heading row and a
// rule, then one row per line (LF). Control characters in the texts are shown as "?".
void WriteTable(std::ostream& out, const Standings& standings);

}  // namespace erudion::standings
