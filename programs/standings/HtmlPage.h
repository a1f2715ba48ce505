#pragma once
// The standings as one self-contained page for the projector: UTF-8, well-formed XHTML, no
// external resources, large type, places 1-3 marked.
#include <ostream>
#include <string>
#include <string_view>

#include "programs/standings/Standings.h"

namespace erudion::standings {

// Appends `text` to `out` with the characters markup gives a meaning to (& < > ") escaped, and
// control characters XML does not admit as '?'.
void AppendXml(std::string& out, std::string_view text);

// `subtitle` (may be empty) names the selection shown.
void WriteHtml(std::ostream& out, const Standings& standings, std::string_view subtitle);

}  // namespace erudion::standings
