#pragma once
// The quiz's help page: `erudion --help`, its usage lines and its manual page (programs/help).
#include "programs/help/Help.h"

namespace erudion {

inline constexpr std::string_view kRiddlesOption = "--riddles";
inline constexpr std::string_view kResultsOption = "--results-folder";
inline constexpr std::string_view kExamOption = "--exam";

const help::Page& QuizHelpPage();

}  // namespace erudion
