#pragma once
// What the program knows of a stage besides its answer: the heading and what CurrentStage
// becomes when it is passed. Derived from the stage number, so the program needs no table
// that would carry the keywords along.
#include <string>
#include <string_view>

namespace erudion {

inline constexpr int kStageCount = 20;

// k for the stage text "k" of a stage 1..20 (as CurrentStage holds it: no sign, no leading
// zero); 0 for any other text, "Эрудион завершен" too.
int StageNumber(std::string_view stage);
// "Этап №k"
std::string StageHeading(int stage);
// "k+1" for stages 1..19, "Эрудион завершен" after stage 20.
std::string StageNext(int stage);

}  // namespace erudion
