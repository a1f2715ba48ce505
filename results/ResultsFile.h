#pragma once
// Appends a run's line to its school's results file: checks the file name, encodes the line in
// Windows-1251 with CR LF, and appends it through the system layer (SystemFile.h) so that a
// save leaves either its one whole line, flushed to disk, or the file exactly as it was. Waits
// a moment for a file another writer holds. Throws IoFailure on any failure, after which
// nothing is left open. Knows nothing of screens.
#include <string>
#include <string_view>

#include "quiz/RunState.h"
#include "results/ResultLine.h"
#include "results/SystemFile.h"

namespace erudion {

inline constexpr size_t kMaxFileNameChars = 259;

// The error code that the name of the school's results file earns, or 0 if it may be used:
// no path separators, drive colons, control characters or the characters " * < > ? |, and at
// most 259 characters in all.
int CheckSchoolNumber(std::string_view school);

// The school number as the results line carries it, and so as the file is named: through
// Windows-1251 and back, each character the code page lacks a "?" (which no file name takes).
std::string SchoolAsWritten(std::string_view school);

void SaveResult(const Registration& who, const RunState& run);
// The same through the given file (tests put one in front of the system's).
void SaveResult(const Registration& who, const RunState& run, SystemFile& file);

// Appends `bytes` (whole lines) to the named file, the code of the first failure or 0. A file
// whose last line was never finished gets a CR LF of its own first, so the fragment stays a
// line of its own and `bytes` stay whole. Another writer holding the file is waited for, a
// little at a time, for up to 2 s before 32 is given up.
int AppendLines(SystemFile& file, const std::string& name, std::string_view bytes);

}  // namespace erudion
