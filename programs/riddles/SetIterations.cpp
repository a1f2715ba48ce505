#include "programs/riddles/SetIterations.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/quiz/SlowDigest.h"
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
    // Digits only, and no more than the largest bound has: no sign, no spaces, no overflow.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint32_t count = 0;
    for (char c : text) count = count * 10 + static_cast<std::uint32_t>(c - '0');
    if (count < kMinSetIterations || count > kMaxSetIterations) return std::nullopt;
    return count;
}

}  // namespace erudion::riddles
