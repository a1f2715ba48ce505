// SHA-256 through the system's own cryptography API (CNG), so the Windows build carries no
// crypto library of its own.
#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

#include "sys/Sha256.h"

namespace erudion {

namespace {

// The algorithm provider is opened once: opening it loads and initialises a provider DLL, the
// costly part. Hash objects made from it are independent and cheap.
BCRYPT_ALG_HANDLE Sha256Provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            throw std::runtime_error("SHA-256 is not available from the system");
        return handle;
    }();
    return provider;
}

void Check(NTSTATUS status) {
    if (!BCRYPT_SUCCESS(status)) throw std::runtime_error("SHA-256 computation failed");
}

}  // namespace

Sha256Digest Sha256(std::initializer_list<std::string_view> parts) {
    BCRYPT_HASH_HANDLE hash = nullptr;
    Check(BCryptCreateHash(Sha256Provider(), &hash, nullptr, 0, nullptr, 0, 0));
    struct Destroy {
        BCRYPT_HASH_HANDLE hash;
        ~Destroy() { BCryptDestroyHash(hash); }
    } destroy{hash};
    for (std::string_view part : parts) {
        // BCryptHashData takes a ULONG length; feed longer parts in pieces.
        while (!part.empty()) {
            const ULONG n = part.size() > 0x40000000 ? 0x40000000 : static_cast<ULONG>(part.size());
            Check(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())), n,
                                 0));
            part.remove_prefix(n);
        }
    }
    Sha256Digest digest{};
    Check(BCryptFinishHash(hash, reinterpret_cast<PUCHAR>(digest.data()),
                           static_cast<ULONG>(digest.size()), 0));
    return digest;
}

}  // namespace erudion
