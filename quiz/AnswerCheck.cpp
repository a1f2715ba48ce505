/*
 * Decides whether a typed text passes a stage by comparing digests: first with the stage's
 * keyword, then with the master answer.
 */
#include "quiz/AnswerCheck.h"

#include <array>
#include <cstdlib>

#include "quiz/Stages.h"

namespace erudion {

namespace {

// Indexed by the slot hashed into each digest, so an entry moved to another index would no longer
// match its answer.
const std::array<Digest, kStageCount + 1> kDigests{{
#include "quiz/KeywordDigests.inc"
}};

}  // namespace

AnswerCheck::AnswerCheck(std::optional<std::string> master) {
    // An empty master answer would let an empty box pass every stage.
    if (master && !master->empty()) master_ = SaltedDigest(kMasterAnswerSlot, *master);
}

AnswerCheck AnswerCheck::FromEnvironment() {
    const char* value = std::getenv(kMasterAnswerVariable);
    if (value == nullptr) return AnswerCheck(FromDigest{}, kDigests[kMasterAnswerSlot]);
    return AnswerCheck(std::optional<std::string>(value));
}

bool AnswerCheck::Accepts(int stage, std::string_view typed) const {
    // Keeps both lookups below in bounds, and refuses even the master answer for such a stage.
    if (stage < 1 || stage > kStageCount) return false;
    if (setKeywords_) {
        // These are indexed from 0, so stage 1 reads entry 0.
        if (!typed.empty() && SlowDigestMatches((*setKeywords_)[stage - 1], typed)) return true;
    } else if (SaltedDigest(stage, typed) == kDigests[stage]) {
        return true;
    }
    return IsMasterAnswer(typed);
}

bool AnswerCheck::IsMasterAnswer(std::string_view typed) const {
    return master_ && SaltedDigest(kMasterAnswerSlot, typed) == *master_;
}

}  // namespace erudion
