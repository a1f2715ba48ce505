#pragma once
// libcrypto (OpenSSL), as Sha256Posix.cpp, Pbkdf2Posix.cpp and TextPosix.cpp use it, loaded the
// first time one of its functions is wanted rather than with the program: loading it with the
// program cost the quiz's start 4 % more work before its title screen, and the quiz wants none of
// it before a pupil registers. Not for use outside sys/.
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace erudion::libcrypto {

struct Functions {
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
    decltype(&::EVP_sha256) EVP_sha256;
    decltype(&::EVP_EncodeBlock) EVP_EncodeBlock;
    decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC;
    decltype(&::RAND_bytes) RAND_bytes;
};

// The functions, the library loaded at the first call (from any thread). Throws
// std::runtime_error, naming the library and why, where it cannot be loaded or lacks one of them.
const Functions& Get();

}  // namespace erudion::libcrypto
