#include "core/quiz/KeywordDigest.h"

#include <string>

namespace erudion {

namespace {

// Fixed per-program salt: the same answer gives a different digest on every stage and in no
// other program, so no table of precomputed digests applies.
constexpr std::string_view kSalt = "erudion:7f3a9c21e4b85d60a1c2f9e8b3d47a56:";

}  // namespace

Digest SaltedDigest(int slot, std::string_view text) {
    const std::string prefix = std::string(kSalt) + std::to_string(slot) + ":";
    return Sha256({prefix, text});
}

}  // namespace erudion
