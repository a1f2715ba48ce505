#include <gtest/gtest.h>

#include "quiz/Clock.h"

namespace erudion {
namespace {

struct Carry {
    const char* name;
    const char* before;
    const char* after;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const Carry& row, std::ostream* out) { *out << row.name; }

class ClockCarry : public testing::TestWithParam<Carry> {};

TEST_P(ClockCarry, AdvancesOneSecond) {
    EXPECT_EQ(NextClockText(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockCarry,
                         testing::Values(Carry{"FirstSecond", "00:00:00", "00:00:01"},
                                         Carry{"TensOfSeconds", "00:00:09", "00:00:10"},
                                         Carry{"SecondsIntoMinutes", "00:00:59", "00:01:00"},
                                         Carry{"TensOfMinutes", "00:09:59", "00:10:00"},
                                         Carry{"ToTheHour", "00:59:59", "01:00:00"},
                                         Carry{"PastTheHour", "01:00:00", "01:00:01"},
                                         Carry{"TensOfHours", "09:59:59", "10:00:00"},
                                         Carry{"WrapsAfterNinetyNineHours", "99:59:59", "00:00:00"},
                                         Carry{"ReadsOnlyTheDigitPositions", "12-34-56 trailing",
                                               "12:34:57"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClockLimit, OnlyTheHourItselfEndsTheRun) {
    EXPECT_TRUE(IsTimeLimit("01:00:00"));
    for (const char* other : {"00:59:59", "01:00:01", "11:00:00", "01:00:00 ", ""})
        EXPECT_FALSE(IsTimeLimit(other)) << other;
}

TEST(ClockLimit, HitOnceInAHundredHourCycle) {
    std::string clock = "00:00:00";
    int hits = 0;
    for (int s = 0; s < 100 * 3600; ++s) {
        clock = NextClockText(clock);
        if (IsTimeLimit(clock)) ++hits;
    }
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(clock, "00:00:00");
}

}  // namespace
}  // namespace erudion
