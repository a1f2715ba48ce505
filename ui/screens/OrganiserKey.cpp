#include "ui/screens/OrganiserKey.h"

#include <algorithm>

namespace erudion {

int WrongKeyDelay(int wrongKeys) {
    const int over = wrongKeys - kFreeWrongKeys;
    if (over <= 0) return 0;
    // 2^over, cut before the shift could overflow.
    return over >= 6 ? kMaxWrongKeyDelay : std::min(1 << over, kMaxWrongKeyDelay);
}

bool OrganiserKeyCheck::Check(const std::string& key) {
    // While a check waits, the key is not checked at all: the wait is not shortened by pressing.
    if (waitLeft_ > 0) {
        ShowWait();
        return false;
    }
    if (!answers_.IsMasterAnswer(key)) {
        ++wrongKeys_;
        waitLeft_ = WrongKeyDelay(wrongKeys_);
        if (waitLeft_ == 0) {
            line_.SetCaption(std::string(kWrongKey));
            return false;
        }
        timer_.SetEnabled(true);
        ShowWait();
        return false;
    }
    wrongKeys_ = 0;
    return true;
}

void OrganiserKeyCheck::Tick() {
    if (--waitLeft_ > 0) {
        ShowWait();
        return;
    }
    timer_.SetEnabled(false);
    line_.SetCaption(std::string(kWrongKey) + " Можно проверить снова.");
}

void OrganiserKeyCheck::Reset() {
    line_.SetCaption("");
    if (waitLeft_ > 0) ShowWait();
}

void OrganiserKeyCheck::ShowWait() {
    line_.SetCaption(std::string(kWrongKey) + " Следующая проверка через " +
                     std::to_string(waitLeft_) + " с.");
}

}  // namespace erudion
