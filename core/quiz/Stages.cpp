/*
 * Maps stage texts to numbers and numbers to heading and successor by arithmetic, with 0 for every
 * text that names no stage.
 */
#include "core/quiz/Stages.h"

#include "core/quiz/Texts.h"

namespace erudion {

int StageNumber(std::string_view stage) {
    // At most two digits, so the sum cannot overflow.
    if (stage.empty() || stage.size() > 2 || stage[0] == '0') return 0;
    int number = 0;
    for (char c : stage) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number <= kStageCount ? number : 0;
}

std::string StageHeading(int stage) { return "Этап №" + std::to_string(stage); }

std::string StageNext(int stage) {
    return stage < kStageCount ? std::to_string(stage + 1) : std::string(kStageCompleted);
}

}  // namespace erudion
