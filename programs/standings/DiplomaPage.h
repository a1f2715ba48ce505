#pragma once
// The diplomas of a ranking as one self-contained page to print (UTF-8, well-formed XHTML, no
// external resources): one A4 landscape sheet per team that began a stage, in ranked order, each
// with its award, the event's title and date, the team's names, class and school, its place,
// stage and time, and two lines to sign. Every text from the results files is escaped.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "programs/standings/Standings.h"

namespace erudion::standings {

inline constexpr std::string_view kDiplomasFileName = "diplomas.html";
inline constexpr std::string_view kDiplomaTitle = "Эрудион";

struct DiplomaOptions {
    std::string Title{kDiplomaTitle};
    std::string Date;           // as given ("20 декабря 2026"); empty: none is printed
    std::optional<size_t> Top;  // only places 1..Top: the whole of a place shared at the edge
};

// «Диплом I степени», «Диплом II степени», «Диплом III степени» for places 1-3 (a shared place
// shares its degree), «Сертификат участника» for every other place.
std::string_view AwardText(size_t place);

// Writes the page; returns how many sheets it has. A run that never began a stage («не начат»,
// or the hour before the start) gets none.
size_t WriteDiplomas(std::ostream& out, const Standings& standings, const DiplomaOptions& options);

}  // namespace erudion::standings
