/*
 * Decodes UTF-8 one code point at a time, lowercases it through ICU and encodes it again into a
 * new string.
 */
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "sys/CaseFold.h"

namespace erudion {

std::string FoldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past what it read and gives a negative c for ill-formed bytes.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        c = u_tolower(c);
        char out[U8_MAX_LENGTH];
        std::int32_t n = 0;
        U8_APPEND_UNSAFE(out, n, c);
        folded.append(out, static_cast<std::size_t>(n));
    }
    return folded;
}

}  // namespace erudion
