#pragma once
// SHA-256 from the system's cryptography: libcrypto on Linux (Sha256Posix.cpp), BCrypt on
// Windows (Sha256Win32.cpp). One function, no state; the rest of the program never sees which
// library answers. It knows no digest format (core/quiz/KeywordDigest.h makes the keywords').
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace erudion {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of the parts joined end to end.
Sha256Digest Sha256(std::initializer_list<std::string_view> parts);

}  // namespace erudion
