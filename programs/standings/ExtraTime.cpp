#include "programs/standings/ExtraTime.h"

namespace erudion::standings {

TimeVerdict JudgeTime(const ResultEntry& line, const ExtraMinutesOf& extraMinutesOf) {
    const int seconds = line.Run.Seconds;
    if (seconds < kTimeLimitSeconds) return {};
    const int minutes = extraMinutesOf ? extraMinutesOf(line) : 0;
    if (minutes < 1 || minutes > kMaxExtraMinutes || seconds >= TimeLimitSeconds(minutes))
        return {false, 0};
    return {true, minutes};
}

std::string ExtraTimeMark(int extraMinutes) {
    if (extraMinutes == 0) return {};
    return "+" + std::to_string(extraMinutes) + " мин";
}

}  // namespace erudion::standings
