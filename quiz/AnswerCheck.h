#pragma once
// Whether a typed answer passes a stage: the stage's keyword or the master answer, compared as
// whole texts, byte for byte (through their salted digests, see KeywordDigest.h). Nothing is
// trimmed or folded. It does not move the run on.
#include <optional>
#include <string>
#include <string_view>

#include "quiz/KeywordDigest.h"

namespace erudion {

inline constexpr const char* kMasterAnswerVariable = "ERUDION_MASTER_ANSWER";

class AnswerCheck {
  public:
    // master: the answer every stage accepts besides its keyword; nullopt or empty: none.
    // Only its digest is kept.
    explicit AnswerCheck(std::optional<std::string> master);

    // Reads ERUDION_MASTER_ANSWER: unset gives the built-in default, empty gives none.
    static AnswerCheck FromEnvironment();

    bool Accepts(int stage, std::string_view typed) const;
    // Whether `typed` is the master answer itself (the organiser's key).
    bool IsMasterAnswer(std::string_view typed) const;
    bool HasMasterAnswer() const { return master_.has_value(); }

  private:
    struct FromDigest {};
    AnswerCheck(FromDigest, Digest master) : master_(master) {}

    std::optional<Digest> master_;
};

}  // namespace erudion
