#pragma once
// Whether a typed answer passes a stage: the stage's keyword or the master answer, compared as
// whole texts, byte for byte (through their salted digests, see KeywordDigest.h). Nothing is
// trimmed or folded. It does not move the run on.
#include <optional>
#include <string>
#include <string_view>

#include "quiz/KeywordDigest.h"
#include "quiz/SlowDigest.h"

namespace erudion {

inline constexpr const char* kMasterAnswerVariable = "ERUDION_MASTER_ANSWER";

class AnswerCheck {
  public:
    // master: the answer every stage accepts besides its keyword; nullopt or empty: none.
    // Only its digest is kept.
    explicit AnswerCheck(std::optional<std::string> master);

    // master: the slow digest of the master answer, as the key file holds it. Checking a typed
    // text against it costs its iterations (a wrong answer on a stage pays them too).
    explicit AnswerCheck(SlowDigest master);
    // The built-in default master answer.
    static AnswerCheck BuiltInDefault();

    // Reads ERUDION_MASTER_ANSWER: unset gives the built-in default, empty gives none.
    static AnswerCheck FromEnvironment();

    bool Accepts(int stage, std::string_view typed) const;
    // Whether `typed` is the master answer itself (the organiser's key).
    bool IsMasterAnswer(std::string_view typed) const;
    bool HasMasterAnswer() const { return master_.has_value() || masterKey_.has_value(); }

  private:
    struct FromDigest {};
    AnswerCheck(FromDigest, Digest master) : master_(master) {}

    std::optional<Digest> master_;
    std::optional<SlowDigest> masterKey_;
};

}  // namespace erudion
