/*
 * Derives keys and draws random bytes through the table from libcrypto::Get, whose own
 * std::runtime_error passes through to the caller. Both functions size the result first, let
 * libcrypto fill it in place, and throw unless it answers 1.
 */
#include <climits>
#include <stdexcept>

#include "sys/LibcryptoPosix.h"
#include "sys/Pbkdf2.h"

namespace erudion {

// Zero iterations or a zero length throws before libcrypto is loaded; an empty secret or salt
// passes the check.
std::vector<std::uint8_t> Pbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t length) {
    // libcrypto takes int lengths and counts; nothing the program derives comes near them.
    if (secret.size() > INT_MAX || salt.size() > INT_MAX || iterations == 0 ||
        iterations > INT_MAX || length == 0 || length > INT_MAX)
        throw std::runtime_error("PBKDF2: parameters out of range");
    const libcrypto::Functions& crypto = libcrypto::Get();
    std::vector<std::uint8_t> out(length);
    if (crypto.PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                                 static_cast<int>(salt.size()), static_cast<int>(iterations),
                                 crypto.EVP_sha256(), static_cast<int>(length), out.data()) != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA256 is not available");
    return out;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    // The range test comes first, so the cast to int cannot change the count.
    if (count > INT_MAX || libcrypto::Get().RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("no cryptographic random source");
    return out;
}

}  // namespace erudion
