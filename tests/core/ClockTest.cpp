/*
 * Checks the clock as text and as a running count of seconds. The text tests step "HH:MM:SS"
 * through NextClockText and hold ClockText and ClockSeconds to the same hundred-hour cycle. The
 * running tests give a RunClock a ManualTime that moves when told to, so late, early and blocked
 * ticks are exact sums with no waiting. In them the time is advanced first, and Tick or CatchUp
 * then brings the shown seconds up to it.
 */
#include <gtest/gtest.h>

#include <vector>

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

// The last row shows that the digits are taken by position and the colons written anew: "12-34-56
// trailing" becomes "12:34:57", the tail dropped. ClockSeconds is strict and refuses such
// separators.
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

// The limit is an exact text, not a threshold: "01:00:01" is already past it and gives false. A
// clock that jumped over that second would not be seen to reach it.
TEST(ClockLimit, OnlyTheHourItselfEndsTheRun) {
    EXPECT_TRUE(IsTimeLimit("01:00:00"));
    for (const char* other : {"00:59:59", "01:00:01", "11:00:00", "01:00:00 ", ""})
        EXPECT_FALSE(IsTimeLimit(other)) << other;
}

TEST(ClockLimit, HitOnceInAHundredHourCycle) {
    std::string clock = "00:00:00";
    int hits = 0;
    // 360000 steps make the full cycle, so the clock ends where it began and meets the limit once,
    // at step 3600.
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
        // ASSERT rather than EXPECT, since one wrong second would otherwise be reported again for
        // much of the cycle.
        ASSERT_EQ(ClockText(s), clock);
        ASSERT_EQ(ClockSeconds(clock), s) << clock;
        // NextClockText serves as the independent reference, and stepping after the comparison
        // keeps `clock` equal to second s.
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

// Each text breaks one part of the form: length, range, separator or digit. "+0:41:07" has the
// right length and colons, but a lenient number reader would take "+0" as an hour.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockSecondsRefuses,
    testing::Values(NotAClock{"Empty", ""}, NotAClock{"NoSeconds", "00:41"},
                    NotAClock{"OneDigitHour", "0:41:07"}, NotAClock{"Minutes60", "00:60:00"},
                    NotAClock{"Seconds61", "00:00:61"}, NotAClock{"OtherSeparators", "12-34-56"},
                    NotAClock{"TrailingSpace", "00:41:07 "}, NotAClock{"Letters", "ab:cd:ef"},
                    NotAClock{"Sign", "+0:41:07"}),
    [](const auto& info) { return std::string(info.param.name); });

// The run's clock against a time that moves only as each row says: the milliseconds before
// each tick, and the seconds shown after it.
struct Ticking {
    const char* name;
    int setTo;
    // Milliseconds before each tick. There is one entry in `shown` for each gap, as the two lists
    // are compared whole.
    std::vector<int> gaps;
    std::vector<int> shown;
};

void PrintTo(const Ticking& row, std::ostream* out) { *out << row.name; }

class RunClockTicks : public testing::TestWithParam<Ticking> {};

TEST_P(RunClockTicks, ShowTheWholeSecondsPassed) {
    ManualTime time;
    // A start other than zero catches a clock that counts from the time source's own zero instead
    // of from Set.
    time.Advance(std::chrono::milliseconds(123456));  // the program has run a while
    RunClock clock(time);
    clock.Set(GetParam().setTo);
    std::vector<int> shown;
    for (int gap : GetParam().gaps) {
        time.Advance(std::chrono::milliseconds(gap));
        clock.Tick();
        shown.push_back(clock.Seconds());
    }
    EXPECT_EQ(shown, GetParam().shown);
}

// The rows agree with one rule: a tick adds one second, but the result is no less than the whole
// seconds passed and no more than one above them. Ten ticks of 1100 ms make 11 s, so the last
// jumps from 9 to 11. At 500 ms the third tick comes at 1.5 s and stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Table, RunClockTicks,
    testing::Values(Ticking{"OnTime", 0, {1000, 1000, 1000}, {1, 2, 3}},
                    Ticking{"LateAfterABlockedWindow", 0, {1000, 20000, 1000}, {1, 21, 22}},
                    Ticking{"LateTicksCatchUp", 0, {1000, 1500, 1500, 1000}, {1, 2, 4, 5}},
                    Ticking{"EarlyTicksStillOneSecondEach", 0, {950, 950, 950, 950}, {1, 2, 3, 4}},
                    Ticking{"ASlowTimerLosesNothing",
                            0,
                            {1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100},
                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
                    Ticking{"AFastTimerRunsNoMoreThanASecondAhead",
                            0,
                            {500, 500, 500, 500, 500, 500, 500, 500},
                            {1, 2, 2, 3, 3, 4, 4, 5}},
                    Ticking{"HoldsWhenNoTimePasses", 0, {0, 0, 0, 1000}, {1, 1, 1, 2}},
                    Ticking{"CountsOnFromTheValueSet", 765, {1000, 20000, 1000}, {766, 786, 787}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunClock, ABlockedWindowsSecondsAreCaughtUpToALimitAndNeverBack) {
    ManualTime time;
    RunClock clock(time);
    clock.Set(3580);
    time.Advance(std::chrono::seconds(12));
    clock.CatchUp(3599);
    EXPECT_EQ(clock.Seconds(), 3592);
    time.Advance(std::chrono::seconds(30));
    // 12 + 30 seconds after 3580 would be 3622, so the argument caps it at 3599, one short of the
    // hour.
    clock.CatchUp(3599);
    EXPECT_EQ(clock.Seconds(), 3599) << "held short of the limit";
    clock.Hold(3600);
    clock.CatchUp(3599);
    EXPECT_EQ(clock.Seconds(), 3600) << "never back";
    // Hold changed the shown value but not the start of the count: 3580 + 42 is 3622, well past
    // 3600 + 1.
    clock.Tick();
    EXPECT_EQ(clock.Seconds(), 3622) << "the tick after a hold shows the time passed";
}

TEST(SteadyTime, NeverGoesBack) {
    // Two separate objects are read, so their times must share one origin. Equal is allowed, as
    // both readings may fall within the same millisecond.
    const std::chrono::milliseconds first = SteadyTime().Now();
    EXPECT_LE(first, SteadyTime().Now());
}

}  // namespace
}  // namespace erudion
