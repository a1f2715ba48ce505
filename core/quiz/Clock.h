#pragma once
// The elapsed-time clock as text: "HH:MM:SS". The run session keeps the clock's value
// (ui/screens/RunSession.h) and the stage screens' title bars show it; this only knows how the
// text advances, where the hour ends, and how a clock text and a number of seconds turn into
// each other - the one place that does.
#include <optional>
#include <string>
#include <string_view>

namespace erudion {

inline constexpr std::string_view kClockStart = "00:00:00";
inline constexpr std::string_view kTimeLimit = "01:00:00";
inline constexpr int kTimeLimitSeconds = 3600;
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

}  // namespace erudion
