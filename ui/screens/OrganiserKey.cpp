/*
 * Checks the key and slows down guessing. Check counts the wrong keys and sets the wait, Second
 * alone runs it down, and CheckAt and WaitTick carry the result to the calling window's label and
 * timer.
 */
#include "ui/screens/OrganiserKey.h"

#include <algorithm>

namespace erudion {

// Up to 10 wrong keys give 0, the 11th gives 2 seconds, the 15th 32; from the 16th on, where 2^6 =
// 64 would pass the maximum, it is 60.
int WrongKeyDelay(int wrongKeys) {
    const int over = wrongKeys - kFreeWrongKeys;
    if (over <= 0) return 0;
    // 2^over, cut before the shift could overflow.
    return over >= 6 ? kMaxWrongKeyDelay : std::min(1 << over, kMaxWrongKeyDelay);
}

OrganiserKey::Outcome OrganiserKey::Check(std::string_view key) {
    if (waitLeft_ > 0) return Outcome::Waiting;
    if (answers_.IsMasterAnswer(key)) {
        wrongKeys_ = 0;
        return Outcome::Right;
    }
    waitLeft_ = WrongKeyDelay(++wrongKeys_);
    return Outcome::Wrong;
}

std::string OrganiserKey::Says() const {
    if (waitLeft_ == 0) return std::string(kWrongKey);
    return std::string(kWrongKey) + " Следующая проверка через " + std::to_string(waitLeft_) +
           " с.";
}

std::string OrganiserKey::Second() {
    // From 2, the first tick leaves 1 and says so; the second reaches 0 and falls through.
    if (waitLeft_ > 0 && --waitLeft_ > 0) return Says();
    return std::string(kWrongKey) + " Можно проверить снова.";
}

bool OrganiserKey::CheckAt(std::string_view key, vcl::TLabel& says, vcl::TTimer& timer) {
    switch (Check(key)) {
        case Outcome::Right:
            return true;
        case Outcome::Wrong:
            timer.SetEnabled(Waiting());
            break;
        // The timer is left alone: the wait may be another window's, and a second timer would run
        // it down twice as fast.
        case Outcome::Waiting:
            break;
    }
    says.SetCaption(Says());
    return false;
}

void OrganiserKey::WaitTick(vcl::TLabel& says, vcl::TTimer& timer) {
    says.SetCaption(Second());
    if (!Waiting()) timer.SetEnabled(false);
}

}  // namespace erudion
