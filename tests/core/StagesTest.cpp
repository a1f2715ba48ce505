// A stage's text and its number: only the texts CurrentStage holds for stages 1..20 are stages.
#include <gtest/gtest.h>

#include <string>

#include "core/quiz/Stages.h"
#include "core/quiz/Texts.h"

namespace erudion {
namespace {

TEST(StageNumber, IsTheNumberOfAStageTextAndZeroForAnythingElse) {
    struct Row {
        const char* name;
        std::string text;
        int number;
    };
    // A lenient conversion would read "05", "+5", " 5" and "5a" as 5, so these rows hold
    // StageNumber to the exact text. Zero is free to mean "no stage" because stages start at 1;
    // the completed run's text gives it too.
    for (const Row& row : {
             Row{"first", "1", 1},
             Row{"two_digits", "12", 12},
             Row{"last", "20", 20},
             Row{"beyond_the_last", "21", 0},
             Row{"zero", "0", 0},
             Row{"leading_zero", "05", 0},
             Row{"sign", "+5", 0},
             Row{"minus", "-5", 0},
             Row{"space", " 5", 0},
             Row{"trailing_text", "5a", 0},
             Row{"three_digits", "100", 0},
             Row{"empty", "", 0},
             Row{"completed", std::string(kStageCompleted), 0},
         }) {
        EXPECT_EQ(StageNumber(row.text), row.number) << row.name;
    }
    // Every stage's number has to survive being written as text and read back, and the heading has
    // to carry the same number.
    for (int k = 1; k <= kStageCount; ++k) {
        EXPECT_EQ(StageNumber(std::to_string(k)), k);
        EXPECT_EQ(StageHeading(k), "Этап №" + std::to_string(k));
    }
}

}  // namespace
}  // namespace erudion
