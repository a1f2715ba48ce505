#pragma once
// The elapsed-time clock as text: "HH:MM:SS". The clock has no variable of its own (the stage-1
// screen's caption holds it); this only knows how the text advances and where the hour ends.
#include <string>
#include <string_view>

namespace erudion {

inline constexpr std::string_view kClockStart = "00:00:00";
inline constexpr std::string_view kTimeLimit = "01:00:00";

// One second later, carrying seconds into minutes and minutes into hours; 99:59:59 wraps to
// 00:00:00. Only positions 1-2, 4-5 and 7-8 are read.
std::string NextClockText(std::string_view clock);

// True for exactly the text that ends the run.
inline bool IsTimeLimit(std::string_view clock) { return clock == kTimeLimit; }

}  // namespace erudion
