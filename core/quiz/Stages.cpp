#include "core/quiz/Stages.h"

#include "core/quiz/Texts.h"

namespace erudion {

std::string StageHeading(int stage) { return "Этап №" + std::to_string(stage); }

std::string StageNext(int stage) {
    return stage < kStageCount ? std::to_string(stage + 1) : std::string(kStageCompleted);
}

}  // namespace erudion
