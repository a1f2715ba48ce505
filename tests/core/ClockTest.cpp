#include <gtest/gtest.h>

#include "core/quiz/Clock.h"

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

TEST(ClockSeconds, RoundTripsEverySecondOfTheCycle) {
    std::string clock = "00:00:00";
    for (int s = 0; s < kClockCycleSeconds; ++s) {
        ASSERT_EQ(ClockText(s), clock);
        ASSERT_EQ(ClockSeconds(clock), s) << clock;
        clock = NextClockText(clock);
    }
    EXPECT_EQ(ClockText(kClockCycleSeconds), "00:00:00");
    EXPECT_EQ(ClockText(kTimeLimitSeconds), kTimeLimit);
}

struct NotAClock {
    const char* name;
    const char* text;
};

void PrintTo(const NotAClock& row, std::ostream* out) { *out << row.name; }

class ClockSecondsRefuses : public testing::TestWithParam<NotAClock> {};

TEST_P(ClockSecondsRefuses, TextsNotOfTheClockForm) {
    EXPECT_EQ(ClockSeconds(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockSecondsRefuses,
    testing::Values(NotAClock{"Empty", ""}, NotAClock{"NoSeconds", "00:41"},
                    NotAClock{"OneDigitHour", "0:41:07"}, NotAClock{"Minutes60", "00:60:00"},
                    NotAClock{"Seconds61", "00:00:61"}, NotAClock{"OtherSeparators", "12-34-56"},
                    NotAClock{"TrailingSpace", "00:41:07 "}, NotAClock{"Letters", "ab:cd:ef"},
                    NotAClock{"Sign", "+0:41:07"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erudion
