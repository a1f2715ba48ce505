#pragma once
// Whether a typed answer passes a stage: the stage's keyword or the master answer, compared as
// whole texts, byte for byte (through their salted digests, see KeywordDigest.h). It does not
// move the run on. The stages' keywords are the built-in ones, or a riddle set's (its slow
// digests, RiddleSet.h); the master answer passes every stage of either, exactly as typed. A
// set may accept several answers on a stage, and may have answer rules (AnswerRules.h), which
// are applied to the typed answer before it is checked; nothing else is trimmed or folded.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/quiz/AnswerRules.h"
#include "core/quiz/KeywordDigest.h"
#include "core/quiz/SlowDigest.h"
#include "core/quiz/Stages.h"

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

    bool Accepts(int stage, std::string_view typed) const {
        return Check(stage, typed) != Pass::No;
    }
    // Whether `typed` passes the stage, and with what: the stage's own keyword is looked at first.
    enum class Pass { No, Keyword, Master };
    Pass Check(int stage, std::string_view typed) const;
    // Whether `typed` is the master answer itself (the organiser's key).
    bool IsMasterAnswer(std::string_view typed) const;
    bool HasMasterAnswer() const { return master_.has_value() || masterKey_.has_value(); }

    // The stages' keywords from now on are a riddle set's, stage k at k - 1; the built-in ones
    // no longer pass. Each check of a set's keyword costs the digest's iterations (some 20 ms):
    // an empty answer, which no set's keyword is, is refused without one.
    void UseKeywords(const std::array<SlowDigest, kStageCount>& keywords) {
        setKeywords_ = keywords;
    }
    // The set's answer rules, and each stage's answers after its first (made with the salt and
    // count of the stage's keyword): one derivation checks a typed answer against all of them.
    void UseAnswerRules(const AnswerRules& rules,
                        const std::array<std::vector<SlowDigestBytes>, kStageCount>& more) {
        rules_ = rules;
        moreKeywords_ = more;
    }
    const AnswerRules& Rules() const { return rules_; }

  private:
    struct FromDigest {};
    AnswerCheck(FromDigest, Digest master) : master_(master) {}

    std::optional<Digest> master_;
    std::optional<SlowDigest> masterKey_;
    std::optional<std::array<SlowDigest, kStageCount>> setKeywords_;
    AnswerRules rules_;
    std::array<std::vector<SlowDigestBytes>, kStageCount> moreKeywords_;
};

}  // namespace erudion
