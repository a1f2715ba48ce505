#pragma once
// The PBKDF2 iteration count of a new set's digests. Every answer typed on a set's stage costs
// one derivation at the set's count (the stage's answers share its salt), and so does every
// guess tried against riddles.txt: the count is what a guess costs, bounded by what an answer
// in the quiz may cost. `make` measures the PC it runs on, as disk-encryption tools do, and
// picks the count that takes about kTargetCheckMs here; a teacher making a set on a fast PC
// for slower ones gives the count instead (--iterations). Either way it stays within
// [kMinSetIterations, kMaxSetIterations]. The count is written into each digest, so a set
// made with any count plays wherever it is read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace erudion::riddles {

// The most: what every set was made with before the count was measured. Some 75 ms on a PC
// whose processor has no SHA instructions (like our build machine), so no count chosen
// here makes a check slower than a set made then.
inline constexpr std::uint32_t kMaxSetIterations = 85'000;
// The least: below it guessing gets cheap on a pupil's own PC. At 10,000 a processor like the
// one above (1.1 million iterations a second a core) tries some 110 guesses a second a core:
// a list of 100,000 words tried against all 20 stages (each has a salt of its own) keeps a
// four-core PC busy for longer than the quiz's hour. A PC slow enough to be held to the floor
// checks an answer in more than 20 ms (50 ms on one some five times slower than that).
inline constexpr std::uint32_t kMinSetIterations = 10'000;
// What one answer check should take on the PC that made the set: well under the 50 ms in which
// the quiz must answer «Далее», with room for a PC twice as slow.
inline constexpr double kTargetCheckMs = 20.0;

// How long one derivation of `iterations` takes here, in milliseconds; replaceable so that a
// test can make the PC as fast or as slow as it likes.
using DerivationTime = std::function<double(std::uint32_t iterations)>;
// The one the program uses: the steady clock around one derivation of the digests' kind (a
// fresh salt of theirs, a keyword-sized secret).
double MeasureDerivation(std::uint32_t iterations);

struct SetIterations {
    std::uint32_t iterations = kMaxSetIterations;
    double checkMs = 0;  // what a check at that count takes here, as measured
};
// The count that takes about kTargetCheckMs here, in whole thousands, within the bounds: the
// fastest of a few derivations at kMinSetIterations, scaled (the cost of PBKDF2 grows with its
// count and nothing else). Some 50 ms on a processor without SHA instructions. Another
// program busy on the same PC makes it measure slower: the count is then lower, never
// higher, than the PC's own.
SetIterations ChooseSetIterations(const DerivationTime& time = MeasureDerivation);

// The count given by hand, as `--iterations` takes it: a whole number as the programs read one
// (core/text/Number.h), within the bounds; nothing for anything else.
std::optional<std::uint32_t> ParseSetIterations(std::string_view text);

}  // namespace erudion::riddles
