/*
 * Fills one table of libcrypto function pointers at run time, through dlopen and dlsym. The first
 * Get runs Load, which looks up each entry with Find; a failure throws, so callers never see a
 * half-filled table.
 */
#include "sys/LibcryptoPosix.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <stdexcept>
#include <string>

namespace erudion::libcrypto {

namespace {

// The library of the major version the program was built against, by its soname.
constexpr const char* kLibrary = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

// Function is deduced from the table's field, so the pointer gets the type OpenSSL's header
// declares. The compiler cannot check that the name string matches that field.
template <class Function>
void Find(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    if (!*function) throw std::runtime_error(std::string(kLibrary) + " has no " + name);
}

Functions Load() {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message once read, so it is called once and the result kept.
        const char* why = dlerror();
        throw std::runtime_error(std::string(kLibrary) +
                                 " cannot be loaded: " + (why ? why : "unknown error"));
    }
    // Kept loaded for as long as the program runs.
    Functions functions{};
    Find(library, "EVP_MD_CTX_new", &functions.EVP_MD_CTX_new);
    Find(library, "EVP_MD_CTX_free", &functions.EVP_MD_CTX_free);
    Find(library, "EVP_DigestInit_ex", &functions.EVP_DigestInit_ex);
    Find(library, "EVP_DigestUpdate", &functions.EVP_DigestUpdate);
    Find(library, "EVP_DigestFinal_ex", &functions.EVP_DigestFinal_ex);
    Find(library, "EVP_sha256", &functions.EVP_sha256);
    Find(library, "EVP_EncodeBlock", &functions.EVP_EncodeBlock);
    Find(library, "PKCS5_PBKDF2_HMAC", &functions.PKCS5_PBKDF2_HMAC);
    Find(library, "RAND_bytes", &functions.RAND_bytes);
    return functions;
}

}  // namespace

const Functions& Get() {
    // If Load throws, the static stays uninitialised and the next call tries again.
    static const Functions functions = Load();
    return functions;
}

}  // namespace erudion::libcrypto
