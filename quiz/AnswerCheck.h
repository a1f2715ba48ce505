#pragma once
// Whether a typed answer passes a stage: the stage's keyword or the master answer, compared as
// whole texts, byte for byte. Nothing is trimmed or folded. It does not move the run on.
#include <optional>
#include <string>
#include <string_view>

#include "quiz/StageTable.h"

namespace erudion {

inline constexpr std::string_view kDefaultMasterAnswer = "r4837v";
inline constexpr const char* kMasterAnswerVariable = "ERUDION_MASTER_ANSWER";

class AnswerCheck {
public:
    // master: the answer every stage accepts besides its keyword; nullopt or empty: none.
    explicit AnswerCheck(std::optional<std::string> master);

    // Reads ERUDION_MASTER_ANSWER: unset gives the default, empty gives no master answer.
    static AnswerCheck FromEnvironment();

    bool Accepts(const StageRow& row, std::string_view typed) const;
    bool HasMasterAnswer() const { return master_.has_value(); }

private:
    std::optional<std::string> master_;
};

}  // namespace erudion
