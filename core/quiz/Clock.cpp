#include "core/quiz/Clock.h"

#include <algorithm>
#include <cassert>

namespace erudion {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(std::string_view clock, size_t pos) {
    return (clock[pos] - '0') * 10 + (clock[pos + 1] - '0');
}

// Hours, minutes and seconds read from their digit positions, as seconds.
int FieldSeconds(std::string_view clock) {
    return (TwoDigits(clock, 0) * 60 + TwoDigits(clock, 3)) * 60 + TwoDigits(clock, 6);
}

}  // namespace

std::string NextClockText(std::string_view clock) {
    // The caption only ever holds "00:00:00" or a result of this function, so its minutes and
    // seconds are below 60 and counting on by one second is the carry of the clock.
    assert(clock.size() >= 8);
    return ClockText(FieldSeconds(clock) + 1);
}

std::optional<int> ClockSeconds(std::string_view text) {
    bool form = text.size() == 8 && text[2] == ':' && text[5] == ':';
    for (size_t pos : {0, 1, 3, 4, 6, 7}) form = form && IsDigit(text[pos]);
    if (!form || text[3] > '5' || text[6] > '5') return std::nullopt;
    return FieldSeconds(text);
}

std::string ClockText(int seconds) {
    assert(seconds >= 0);
    seconds %= kClockCycleSeconds;
    const int fields[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    std::string text = "00:00:00";
    for (size_t i = 0; i < 3; ++i) {
        text[i * 3] = static_cast<char>('0' + fields[i] / 10);
        text[i * 3 + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    return text;
}

namespace {

class SteadyClockTime : public MonotonicTime {
  public:
    std::chrono::milliseconds Now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace

const MonotonicTime& SteadyTime() {
    static const SteadyClockTime steady;
    return steady;
}

void RunClock::Set(int seconds) {
    from_ = time_->Now();
    base_ = seconds;
    shown_ = seconds;
}

int RunClock::Passed() const {
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(time_->Now() - from_);
    return base_ + static_cast<int>(std::max<std::chrono::seconds::rep>(since.count(), 0));
}

void RunClock::Tick() {
    const int passed = Passed();
    shown_ = std::clamp(shown_ + 1, passed, passed + 1);
}

void RunClock::CatchUp(int limit) { shown_ = std::max(shown_, std::min(Passed(), limit)); }

}  // namespace erudion
