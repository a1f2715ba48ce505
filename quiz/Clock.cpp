#include "quiz/Clock.h"

#include <cassert>
#include <cstdio>

namespace erudion {

namespace {

int TwoDigits(std::string_view clock, size_t pos) {
    auto digit = [&](size_t i) { return clock[i] - '0'; };
    return digit(pos) * 10 + digit(pos + 1);
}

}  // namespace

std::string NextClockText(std::string_view clock) {
    // The caption only ever holds "00:00:00" or a result of this function.
    assert(clock.size() >= 8);
    int hours = TwoDigits(clock, 0);
    int minutes = TwoDigits(clock, 3);
    int seconds = TwoDigits(clock, 6);
    if (seconds == 59) {
        seconds = 0;
        if (minutes == 59) {
            minutes = 0;
            hours = hours == 99 ? 0 : hours + 1;
        } else {
            ++minutes;
        }
    } else {
        ++seconds;
    }
    char text[40];  // room for any int, though each field is two digits
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

}  // namespace erudion
