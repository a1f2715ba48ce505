#pragma once
// Text encodings besides Windows-1251 (sys/Cp1251.h), from the system: whether bytes are
// well-formed UTF-8 (iconv here, TextPosix.cpp; MultiByteToWideChar on Windows, TextWin32.cpp),
// the one check of it for every program, and Base64 (libcrypto; CryptBinaryToString). Nothing
// here converts text from one encoding to another (Cp1251.h; Utf16.h on Windows).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace erudion {

// True when `bytes` is UTF-8 throughout: no broken or overlong sequence, no encoded surrogate.
// The empty text is.
bool IsWellFormedUtf8(std::string_view bytes);

// Base64 of `bytes`, in one line.
std::string Base64(std::span<const std::uint8_t> bytes);

}  // namespace erudion
