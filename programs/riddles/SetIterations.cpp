#include "programs/riddles/SetIterations.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/quiz/SlowDigest.h"
#include "core/text/Number.h"
#include "sys/Pbkdf2.h"

namespace erudion::riddles {

namespace {

// Derivations measured: the first may pay for the library's set-up, and any one may be cut
// by another program; the fastest is the PC's own speed.
constexpr int kProbes = 5;

}  // namespace

double MeasureDerivation(std::uint32_t iterations) {
    const auto salt = RandomBytes(kSlowDigestSaltBytes);
    const auto start = std::chrono::steady_clock::now();
    SlowDigestWithSalt("подсолнух", salt, iterations);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

SetIterations ChooseSetIterations(const DerivationTime& time) {
    double fastest = time(kMinSetIterations);
    for (int i = 1; i < kProbes; ++i) fastest = std::min(fastest, time(kMinSetIterations));
    SetIterations chosen;
    // A clock too coarse to see the derivation: the PC is faster than any bound needs.
    if (!(fastest > 0)) return chosen;
    const double count = std::floor(kTargetCheckMs * kMinSetIterations / fastest / 1000) * 1000;
    chosen.iterations = count >= kMaxSetIterations   ? kMaxSetIterations
                        : count <= kMinSetIterations ? kMinSetIterations
                                                     : static_cast<std::uint32_t>(count);
    chosen.checkMs = fastest * chosen.iterations / kMinSetIterations;
    return chosen;
}

std::optional<std::uint32_t> ParseSetIterations(std::string_view text) {
    const std::optional<int> count = WholeNumberIn(text, static_cast<int>(kMinSetIterations),
                                                   static_cast<int>(kMaxSetIterations));
    if (!count) return std::nullopt;
    return static_cast<std::uint32_t>(*count);
}

}  // namespace erudion::riddles
