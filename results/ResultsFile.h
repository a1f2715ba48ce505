#pragma once
// Appends a run's line to its school's results file: checks the file name, encodes the line in
// Windows-1251 with CR LF, and hands it to the system layer. Throws IoFailure on any
// failure, after which nothing is left open. Knows nothing of screens.
#include <string_view>

#include "quiz/RunState.h"
#include "results/ResultLine.h"

namespace erudion {

inline constexpr size_t kMaxFileNameChars = 259;

// The error code that the name of the school's results file earns, or 0 if it may be used:
// no path separators, drive colons, control characters or the characters " * < > ? |, and at
// most 259 characters in all.
int CheckSchoolNumber(std::string_view school);

void SaveResult(const Registration& who, const RunState& run);

}  // namespace erudion
