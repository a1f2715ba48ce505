#pragma once
// SHA-256 from a library the program loads anyway: BCrypt on Windows (Sha256Win32.cpp), Qt Core
// in the Qt build (Sha256Qt.cpp), libcrypto in the core built without Qt (Sha256Posix.cpp).
// One function, no state; the rest of the program never sees which library answers.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace erudion {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of the parts joined end to end.
Sha256Digest Sha256(std::initializer_list<std::string_view> parts);

}  // namespace erudion
