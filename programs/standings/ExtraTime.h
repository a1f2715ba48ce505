#pragma once
// Teams given extra time in the standings. Their results lines are the usual ones and may carry
// a time of 01:00:00 or more, which for any other team means a stage passed after the hour (a
// line reported, not ranked). Only the run's protocol record tells the two apart: a time past
// the hour stands where that record gives the run extra minutes reaching beyond it, and such a
// team is marked «+N мин» in the table, the page and the CSV. Where the protocol is not read, or
// has no record of the run, a line is judged as it always was.
#include <functional>
#include <string>

#include "core/formats/ResultLine.h"
#include "core/quiz/Clock.h"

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

}  // namespace erudion::standings
