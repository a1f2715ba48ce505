// PBKDF2 and random bytes through the system's own cryptography API (CNG), so the Windows build
// carries no crypto library of its own.
#include <windows.h>

#include <bcrypt.h>

#include <climits>
#include <stdexcept>

#include "sys/Pbkdf2.h"

namespace erudion {

namespace {

// Opened once: opening a provider loads and initialises its DLL, the costly part.
BCRYPT_ALG_HANDLE HmacSha256Provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                        BCRYPT_ALG_HANDLE_HMAC_FLAG)))
            throw std::runtime_error("HMAC-SHA256 is not available from the system");
        return handle;
    }();
    return provider;
}

}  // namespace

std::vector<std::uint8_t> Pbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t length) {
    if (secret.size() > ULONG_MAX || salt.size() > ULONG_MAX || iterations == 0 || length == 0 ||
        length > ULONG_MAX)
        throw std::runtime_error("PBKDF2: parameters out of range");
    std::vector<std::uint8_t> out(length);
    // CNG wants non-null buffers even when they are empty.
    static UCHAR none = 0;
    PUCHAR password =
        secret.empty() ? &none : reinterpret_cast<PUCHAR>(const_cast<char*>(secret.data()));
    PUCHAR saltBytes = salt.empty() ? &none : const_cast<PUCHAR>(salt.data());
    if (!BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(HmacSha256Provider(), password,
                                              static_cast<ULONG>(secret.size()), saltBytes,
                                              static_cast<ULONG>(salt.size()), iterations,
                                              out.data(), static_cast<ULONG>(length), 0)))
        throw std::runtime_error("PBKDF2-HMAC-SHA256 failed");
    return out;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    if (count > ULONG_MAX || (count > 0 && !BCRYPT_SUCCESS(BCryptGenRandom(
                                               nullptr, out.data(), static_cast<ULONG>(count),
                                               BCRYPT_USE_SYSTEM_PREFERRED_RNG))))
        throw std::runtime_error("no cryptographic random source");
    return out;
}

}  // namespace erudion
