#pragma once
// A salted, slow digest of a secret (the master answer's key file, a riddle set's keywords):
// PBKDF2-HMAC-SHA256 with a random salt and an iteration count kept beside it, and its one
// written form, a single line of text:
//
//     pbkdf2-sha256:<iterations>:<salt, hex>:<digest, hex>
//
// Whoever reads the line can test guesses only at the cost of the iterations per guess; the
// secret itself is never stored. This knows nothing of files: the key file and the riddle set
// put the line where they keep it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace erudion {

struct SlowDigest {
    std::vector<std::uint8_t> salt;
    std::uint32_t iterations = 0;
    std::array<std::uint8_t, 32> digest{};
    bool operator==(const SlowDigest&) const = default;
};

// What a written digest may hold: fewer iterations or a shorter salt would make guessing cheap;
// more iterations than kMaxSlowDigestIterations would make a single check last minutes (a file
// altered to stall the program).
inline constexpr std::size_t kSlowDigestSaltBytes = 16;
inline constexpr std::size_t kMinSlowDigestSaltBytes = 8;
inline constexpr std::size_t kMaxSlowDigestSaltBytes = 64;
inline constexpr std::uint32_t kMaxSlowDigestIterations = 50'000'000;

// The digest of `secret` with a fresh random salt of kSlowDigestSaltBytes.
SlowDigest MakeSlowDigest(std::string_view secret, std::uint32_t iterations);
// The digest of `secret` with the given salt.
SlowDigest SlowDigestWithSalt(std::string_view secret, std::span<const std::uint8_t> salt,
                              std::uint32_t iterations);
// Whether `typed` is the secret: its digest with the same salt and count is the same (compared
// in time that does not depend on where they differ).
bool SlowDigestMatches(const SlowDigest& digest, std::string_view typed);

// The digest bytes of a further secret made with the same salt and count as a SlowDigest's: a
// riddle set's stage with several accepted answers keeps one salt and one digest per answer.
using SlowDigestBytes = std::array<std::uint8_t, 32>;
// Which of the secrets `typed` is: 0 for `digest`'s, k for more[k - 1]'s; nothing for none.
// One derivation, whatever the number of secrets, each digest compared with it in full.
std::optional<std::size_t> SlowDigestMatchIndex(const SlowDigest& digest,
                                                std::span<const SlowDigestBytes> more,
                                                std::string_view typed);

std::string FormatSlowDigest(const SlowDigest& digest);
// Nothing unless `text` is exactly one written digest (no line end), within the limits above.
std::optional<SlowDigest> ParseSlowDigest(std::string_view text);

// Lower-case hexadecimal of bytes, and back (nothing for odd length or other characters).
std::string HexText(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view text);

}  // namespace erudion
