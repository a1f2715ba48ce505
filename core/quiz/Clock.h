#pragma once
// The elapsed-time clock as text: "HH:MM:SS". The run session keeps the clock's value
// (ui/screens/RunSession.h) and the stage screens' title bars show it; this knows how the text
// advances, where the hour ends, how a clock text and a number of seconds turn into each other
// (the one place that does), and how the seconds shown keep to the time passed (RunClock).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace erudion {

inline constexpr std::string_view kClockStart = "00:00:00";
inline constexpr std::string_view kTimeLimit = "01:00:00";
inline constexpr int kTimeLimitSeconds = 3600;
// The most extra time an organiser may give a team, in minutes; the run's limit is then the hour
// and these minutes (TimeLimitSeconds).
inline constexpr int kMaxExtraMinutes = 90;
// The clock's value at which a run's time is over: the hour, and `extraMinutes` more
// (0 to kMaxExtraMinutes).
constexpr int TimeLimitSeconds(int extraMinutes) { return kTimeLimitSeconds + extraMinutes * 60; }
// The clock counts 00:00:00 to 99:59:59, then starts again.
inline constexpr int kClockCycleSeconds = 100 * 3600;

// One second later, carrying seconds into minutes and minutes into hours; 99:59:59 wraps to
// 00:00:00. Only positions 1-2, 4-5 and 7-8 are read.
std::string NextClockText(std::string_view clock);

// True for exactly the text that ends the run.
inline bool IsTimeLimit(std::string_view clock) { return clock == kTimeLimit; }

// The seconds a clock text stands for, or nothing when `text` is not exactly eight characters
// "HH:MM:SS" with hours 00-99 and minutes and seconds 00-59.
std::optional<int> ClockSeconds(std::string_view text);

// The clock text for `seconds` (not negative), wrapping every 100 hours as the clock does.
std::string ClockText(int seconds);

// Where the elapsed time is read from: a clock that only ever goes forward. The program reads
// the system's steady clock (SteadyTime); the headless window layer's virtual seconds drive a
// ManualTime.
class MonotonicTime {
  public:
    virtual ~MonotonicTime() = default;
    virtual std::chrono::milliseconds Now() const = 0;
};

// std::chrono::steady_clock. Time the PC spends suspended (a laptop's lid closed) counts on
// Windows, as far as the performance counter it reads there goes on through a sleep, and not
// on Linux (CLOCK_MONOTONIC stops). Neither is corrected: no team reads a riddle on a sleeping
// PC, and a run silent for two minutes may be taken over on another PC anyway.
const MonotonicTime& SteadyTime();

// Time that moves only when told to.
class ManualTime : public MonotonicTime {
  public:
    std::chrono::milliseconds Now() const override { return now_; }
    void Advance(std::chrono::milliseconds by) { now_ += by; }

  private:
    std::chrono::milliseconds now_{0};
};

// The seconds the clock shows, kept against a MonotonicTime: from the moment it is set, the
// value it was set to plus the whole seconds passed since. Each tick shows one second more, as
// long as that stays within a second of the seconds passed; a tick that comes late (the window
// was blocked) shows every second passed at once, and one that comes early shows no more than
// one second ahead of them. No tick, however late, loses a second, and the clock never runs off
// from the time passed, whatever the timer's own drift.
class RunClock {
  public:
    explicit RunClock(const MonotonicTime& time) : time_(&time) { Set(0); }

    int Seconds() const { return shown_; }
    // Shows `seconds` from now on, counting on from this moment.
    void Set(int seconds);
    // Shows `seconds` until the next tick, which shows the seconds passed again.
    void Hold(int seconds) { shown_ = seconds; }
    // The timer's tick.
    void Tick();
    // Brought up to the seconds passed (a blocked window may have kept ticks back), though to no
    // more than `limit`; never back.
    void CatchUp(int limit);

  private:
    int Passed() const;  // the seconds counted: the value set plus the whole seconds since

    const MonotonicTime* time_;
    std::chrono::milliseconds from_{0};
    int base_ = 0;
    int shown_ = 0;
};

}  // namespace erudion
