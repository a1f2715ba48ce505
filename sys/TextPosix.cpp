#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "sys/LibcryptoPosix.h"
#include "sys/Text.h"

namespace erudion {

namespace {

// One conversion descriptor per thread, opened at the first check: opening one costs far more
// than a line's check, and the standings check every line of every results file.
class Utf8Checker {
  public:
    Utf8Checker() : cd_(iconv_open("UTF-32LE", "UTF-8")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert UTF-8 to UTF-32LE");
    }
    ~Utf8Checker() { iconv_close(cd_); }
    Utf8Checker(const Utf8Checker&) = delete;
    Utf8Checker& operator=(const Utf8Checker&) = delete;

    bool Whole(std::string_view bytes) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every text
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            // E2BIG: the buffer is full, go on with the rest. Any other failure is a sequence
            // that is not UTF-8 (EILSEQ) or one cut off at the end (EINVAL).
            if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) &&
                errno != E2BIG)
                return false;
        }
        return true;
    }

  private:
    iconv_t cd_;
};

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
    if (bytes.empty()) return true;
    thread_local Utf8Checker checker;
    return checker.Whole(bytes);
}

std::string Base64(std::span<const std::uint8_t> bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // EVP_EncodeBlock takes the whole input at once and writes no line breaks.
    const int written = libcrypto::Get().EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

}  // namespace erudion
