#pragma once
// Salted SHA-256 digests of answers. The program compares the digest of what was typed with the
// digest of the stage's keyword: equal digests mean equal texts, byte for byte, yet the keyword
// itself is nowhere in the program. SHA-256 comes from the system (sys/Sha256.h).
#include <string_view>

#include "sys/Sha256.h"

namespace erudion {

using Digest = Sha256Digest;

// Stages are 1..20; the master answer has a salt of its own.
inline constexpr int kMasterAnswerSlot = 0;

Digest SaltedDigest(int slot, std::string_view text);

}  // namespace erudion
