#pragma once
// Slow, salted key derivation (PBKDF2-HMAC-SHA256) and random bytes for salts, from the system's
// cryptography: libcrypto on Linux (Pbkdf2Posix.cpp), BCrypt on Windows (Pbkdf2Win32.cpp).
// It keeps no state and knows no file format: core/quiz/SlowDigest.h writes and reads the
// digests.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace erudion {

// PBKDF2-HMAC-SHA256 of `secret` with `salt`, `iterations` rounds, `length` bytes out.
// Throws std::runtime_error only when the library itself fails (never for any input).
std::vector<std::uint8_t> Pbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t length = 32);

// `count` bytes from the system's cryptographic random source. Throws std::runtime_error when
// there is none: a salt must never be guessable.
std::vector<std::uint8_t> RandomBytes(std::size_t count);

}  // namespace erudion
