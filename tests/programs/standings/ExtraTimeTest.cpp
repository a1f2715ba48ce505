// Lines of teams given extra time: which times past the hour stand, by the minutes the run's
// protocol record gives it, and the mark such a team carries.
#include <gtest/gtest.h>

#include <variant>

#include "programs/standings/ExtraTime.h"

namespace erudion::standings {
namespace {

ResultEntry Read(const std::string& line) {
    ParsedLine parsed = ParseResultLine(line, "27", kLongestLimitSeconds);
    EXPECT_TRUE(std::holds_alternative<ResultEntry>(parsed)) << line;
    return std::get<ResultEntry>(parsed);
}

std::string At(const std::string& time) {
    return "Ли  8  27  Этап №7  Время:" + time + "   Время истекло!";
}

TEST(ExtraTimeLines, AreReadUpToTheLongestLimitAndNoFurther) {
    EXPECT_TRUE(std::holds_alternative<ResultEntry>(
        ParseResultLine(At("02:29:59"), "27", kLongestLimitSeconds)));
    const ParsedLine over = ParseResultLine(At("02:30:00"), "27", kLongestLimitSeconds);
    ASSERT_TRUE(std::holds_alternative<LineError>(over));
    EXPECT_EQ(std::get<LineError>(over), LineError::AfterTheHour);
    const ParsedLine asEver = ParseResultLine(At("01:00:00"), "27");
    ASSERT_TRUE(std::holds_alternative<LineError>(asEver));
    EXPECT_EQ(std::get<LineError>(asEver), LineError::AfterTheHour);
}

TEST(ExtraTimeLines, ATimePastTheHourStandsOnlyWithinTheMinutesItsRunWasGiven) {
    struct Row {
        const char* name;
        std::string line;
        int given;  // the protocol's minutes; -1: no protocol read at all
        bool stands;
        int mark;
    };
    const Row rows[] = {
        {"under the hour, no record", At("00:40:00"), 0, true, 0},
        {"under the hour with minutes given: no mark", At("00:40:00"), 30, true, 0},
        {"not started", "Ли  8  27 - Эрудион не начат", 0, true, 0},
        {"past the hour, no record", At("01:10:00"), 0, false, 0},
        {"past the hour, no protocol", At("01:10:00"), -1, false, 0},
        {"past the hour within its minutes", At("01:10:00"), 30, true, 30},
        {"at the hour with a minute given", At("01:00:00"), 1, true, 1},
        {"at its limit", At("01:30:00"), 30, false, 0},
        {"past its limit", At("01:31:00"), 30, false, 0},
        {"more minutes than any run is given", At("01:10:00"), 91, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ResultEntry line = Read(row.line);
        ExtraMinutesOf given;
        if (row.given >= 0) given = [&](const ResultEntry&) { return row.given; };
        const TimeVerdict verdict = JudgeTime(line, given);
        EXPECT_EQ(verdict.stands, row.stands);
        EXPECT_EQ(verdict.extraMinutes, row.mark);
    }
}

TEST(ExtraTimeLines, TheMarkNamesTheMinutes) {
    EXPECT_EQ(ExtraTimeMark(30), "+30 мин");
    EXPECT_EQ(ExtraTimeMark(90), "+90 мин");
    EXPECT_EQ(ExtraTimeMark(0), "");
}

}  // namespace
}  // namespace erudion::standings
