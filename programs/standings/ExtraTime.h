#pragma once
// Teams given extra time in the standings. Their results lines are the usual ones and may carry
// a time of 01:00:00 or more, which for any other team means a stage passed after the hour (a
// line reported, not ranked). Only the run's protocol record tells the two apart: a time past
// the hour stands where that record gives the run extra minutes reaching beyond it, and such a
// team is marked «+N мин» in the table, the page and the CSV. Where the protocol is not read, or
// has no record of the run, a line is judged as it always was.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/formats/ResultLine.h"
#include "core/quiz/Clock.h"
#include "programs/standings/ResultsInput.h"

namespace erudion::standings {

// The extra minutes a line's run was given, as its protocol record says: 0 where it gives none
// or has no record of the run.
using ExtraMinutesOf = std::function<int(const ResultEntry& line)>;

// The longest limit any run may have: lines are read up to it (ParseResultLine), then judged.
inline constexpr int kLongestLimitSeconds = TimeLimitSeconds(kMaxExtraMinutes);

struct TimeVerdict {
    bool stands = true;    // false: reported as a time after the hour (LineError::AfterTheHour)
    int extraMinutes = 0;  // the team's mark, when it stands past the hour by extra time
};

// A line read up to kLongestLimitSeconds, judged: a time under the hour stands as ever (no mark,
// whatever the protocol says: the team did not need its minutes); a time of the hour or more
// stands only under the hour and the minutes `extraMinutesOf` gives its run (asked of such
// lines alone), and is marked with them.
TimeVerdict JudgeTime(const ResultEntry& line, const ExtraMinutesOf& extraMinutesOf);

// «+N мин»; empty for 0.
std::string ExtraTimeMark(int extraMinutes);

// The marks of the lines that stand past the hour, by their file and line number
// (ResultEntry::Source, ResultEntry::Line).
using ExtraMarks = std::map<std::pair<size_t, size_t>, int>;

// Judges the lines past the hour that `parsed` holds of `files` (read with LimitSeconds at
// kLongestLimitSeconds), each by the record of its run in the protocol beside its results file
// (ProtocolFiles.h): a line that stands stays an entry and is marked; one that does not leaves
// the entries for the problems, as AfterTheHour, listed as the reading lists them (the first
// `listed` of each file, in line order). A protocol is read only beside a file with such lines;
// one that does not read, or holds rows that are no record, adds a line to `notes` ("path: ...").
ExtraMarks JudgeTimesPastTheHour(ParsedLines& parsed, const std::vector<InputFile>& files,
                                 size_t listed, std::vector<std::string>& notes);

}  // namespace erudion::standings
