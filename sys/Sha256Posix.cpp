/*
 * Hashes the parts in one running libcrypto digest, so they need not be copied into one string
 * first. No boundary is marked: {"ab", "c"} and {"a", "bc"} give the same digest.
 */
#include <memory>
#include <stdexcept>

#include "sys/LibcryptoPosix.h"
#include "sys/Sha256.h"

namespace erudion {

Sha256Digest Sha256(std::initializer_list<std::string_view> parts) {
    const libcrypto::Functions& crypto = libcrypto::Get();
    // Owns the context, so it is freed on the throw below too.
    std::unique_ptr<EVP_MD_CTX, decltype(crypto.EVP_MD_CTX_free)> context(crypto.EVP_MD_CTX_new(),
                                                                          crypto.EVP_MD_CTX_free);
    Sha256Digest digest{};
    unsigned int length = 0;
    // Once a step fails, ok stays false and the later calls are skipped, leaving one check at the
    // end.
    bool ok = context && crypto.EVP_DigestInit_ex(context.get(), crypto.EVP_sha256(), nullptr) == 1;
    for (std::string_view part : parts)
        ok = ok && crypto.EVP_DigestUpdate(context.get(), part.data(), part.size()) == 1;
    ok = ok && crypto.EVP_DigestFinal_ex(context.get(), digest.data(), &length) == 1;
    // Only an exhausted or broken library fails here; no answer may pass on a wrong digest.
    if (!ok || length != digest.size()) throw std::runtime_error("SHA-256 is not available");
    return digest;
}

}  // namespace erudion
