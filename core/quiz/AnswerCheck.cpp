#include "core/quiz/AnswerCheck.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "core/quiz/Stages.h"

namespace erudion {

namespace {

const std::array<Digest, kStageCount + 1> kDigests{{
#include "core/quiz/KeywordDigests.inc"
}};

}  // namespace

AnswerCheck::AnswerCheck(std::optional<std::string> master) {
    // An empty master answer would let an empty box pass every stage.
    if (master && !master->empty()) master_ = SaltedDigest(kMasterAnswerSlot, *master);
}

AnswerCheck::AnswerCheck(SlowDigest master) : masterKey_(std::move(master)) {}

AnswerCheck AnswerCheck::BuiltInDefault() {
    return AnswerCheck(FromDigest{}, kDigests[kMasterAnswerSlot]);
}

AnswerCheck AnswerCheck::FromEnvironment() {
    const char* value = std::getenv(kMasterAnswerVariable);
    if (value == nullptr) return BuiltInDefault();
    return AnswerCheck(std::optional<std::string>(value));
}

AnswerCheck::Pass AnswerCheck::Check(int stage, std::string_view typed) const {
    if (stage < 1 || stage > kStageCount) return Pass::No;
    if (setKeywords_) {
        const std::string answer = ApplyAnswerRules(rules_, typed);
        if (!answer.empty() &&
            SlowDigestMatchIndex((*setKeywords_)[stage - 1], moreKeywords_[stage - 1], answer))
            return Pass::Keyword;
    } else if (SaltedDigest(stage, typed) == kDigests[stage]) {
        return Pass::Keyword;
    }
    return IsMasterAnswer(typed) ? Pass::Master : Pass::No;
}

bool AnswerCheck::IsMasterAnswer(std::string_view typed) const {
    // An empty box is never the master answer, whatever a key file's digest was made of (and
    // costs no slow check).
    if (masterKey_) return !typed.empty() && SlowDigestMatches(*masterKey_, typed);
    return master_ && SaltedDigest(kMasterAnswerSlot, typed) == *master_;
}

}  // namespace erudion
