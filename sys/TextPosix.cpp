#include <iconv.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <string>

#include "sys/Text.h"

namespace erudion {

bool IsWellFormedUtf8(std::string_view bytes) {
    if (bytes.empty()) return true;
    const iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert UTF-8 to UTF-32LE");
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    // Every UTF-8 character is at most four UTF-32 bytes, so the output never runs out of room:
    // a failure is a sequence that is not UTF-8 (EILSEQ) or one cut off at the end (EINVAL).
    const bool whole =
        iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    return whole;
}

std::string Base64(std::span<const std::uint8_t> bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // EVP_EncodeBlock takes the whole input at once and writes no line breaks.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

}  // namespace erudion
