#include <windows.h>
// wincrypt.h needs windows.h before it.
#include <wincrypt.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "sys/Text.h"

namespace erudion {

bool IsWellFormedUtf8(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (bytes.size() > INT_MAX) return false;
    // MB_ERR_INVALID_CHARS: the conversion fails on any byte that is not part of a well-formed
    // character, instead of putting U+FFFD in its place.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                               static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

std::string Base64(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD size = 0;
    if (!CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), kFlags, nullptr,
                              &size))
        throw std::runtime_error("Base64 is not available from the system");
    std::string out(size, '\0');
    if (!CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), kFlags, out.data(),
                              &size))
        throw std::runtime_error("Base64 is not available from the system");
    out.resize(size);  // without the terminating zero
    return out;
}

}  // namespace erudion
