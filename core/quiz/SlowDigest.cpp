/*
 * Derives slow digests of secrets, checks typed texts against them and turns them into text and
 * back. A digest carries its own salt and iteration count, so a check repeats the derivation with
 * those and compares the resulting bytes. The text form is four fields with ':' between: scheme,
 * count, salt and digest, the last two in hex.
 */
#include "core/quiz/SlowDigest.h"

#include <algorithm>
#include <charconv>

#include "sys/Pbkdf2.h"

namespace erudion {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::string_view kDigits = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string HexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Empty text gives an empty list, not a failure, so a caller that needs bytes must check the size.
// Capital digits are read too, though HexText writes small ones.
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

SlowDigest SlowDigestWithSalt(std::string_view secret, std::span<const std::uint8_t> salt,
                              std::uint32_t iterations) {
    SlowDigest result;
    result.salt.assign(salt.begin(), salt.end());
    result.iterations = iterations;
    const std::vector<std::uint8_t> derived =
        Pbkdf2Sha256(secret, salt, iterations, result.digest.size());
    std::copy(derived.begin(), derived.end(), result.digest.begin());
    return result;
}

// The salt is drawn anew on each call, so two digests of one secret differ; a secret is checked
// with SlowDigestMatches, not by comparing digests.
SlowDigest MakeSlowDigest(std::string_view secret, std::uint32_t iterations) {
    return SlowDigestWithSalt(secret, RandomBytes(kSlowDigestSaltBytes), iterations);
}

namespace {

// Compared in time that does not depend on where they differ.
bool SameBytes(const SlowDigestBytes& a, const SlowDigestBytes& b) {
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
    return difference == 0;
}

}  // namespace

bool SlowDigestMatches(const SlowDigest& digest, std::string_view typed) {
    const SlowDigest other = SlowDigestWithSalt(typed, digest.salt, digest.iterations);
    return SameBytes(digest.digest, other.digest);
}

// The slow derivation runs once, with the salt and count of `digest`; an entry of `more` made with
// others would not match its own answer. The result is 0 for `digest` itself and k + 1 for
// more[k].
std::optional<std::size_t> SlowDigestMatchIndex(const SlowDigest& digest,
                                                std::span<const SlowDigestBytes> more,
                                                std::string_view typed) {
    const SlowDigest other = SlowDigestWithSalt(typed, digest.salt, digest.iterations);
    std::optional<std::size_t> found;
    if (SameBytes(digest.digest, other.digest)) found = 0;
    // The comparison stands before !found, so every entry is compared even after a match, and the
    // first match is the one kept.
    for (std::size_t k = 0; k < more.size(); ++k)
        if (SameBytes(more[k], other.digest) && !found) found = k + 1;
    return found;
}

std::string FormatSlowDigest(const SlowDigest& digest) {
    return std::string(kScheme) + ":" + std::to_string(digest.iterations) + ":" +
           HexText(digest.salt) + ":" + HexText(digest.digest);
}

std::optional<SlowDigest> ParseSlowDigest(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        // For the last field `colon` is npos, and substr cuts the oversized length to what is
        // left. Empty fields are kept: "a::b" gives three.
        fields.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (fields.size() != 4 || fields[0] != kScheme) return std::nullopt;
    SlowDigest digest;
    const std::string_view count = fields[1];
    // Digits only: from_chars would take a sign, and "0200000" is not how it is written.
    if (count.empty() || count.size() > 9 || count[0] == '0' ||
        count.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // At most nine digits, so the value is no more than 999999999 and fits 32 bits; the conversion
    // cannot fail here. Zero was refused with the leading '0'.
    std::from_chars(count.data(), count.data() + count.size(), digest.iterations);
    if (digest.iterations > kMaxSlowDigestIterations) return std::nullopt;
    const auto salt = HexBytes(fields[2]);
    const auto bytes = HexBytes(fields[3]);
    if (!salt || salt->size() < kMinSlowDigestSaltBytes || salt->size() > kMaxSlowDigestSaltBytes)
        return std::nullopt;
    // The size must be exact, as the copy below fills a fixed array and checks no bounds.
    if (!bytes || bytes->size() != digest.digest.size()) return std::nullopt;
    digest.salt = *salt;
    std::copy(bytes->begin(), bytes->end(), digest.digest.begin());
    return digest;
}

}  // namespace erudion
