// Windows-1251 through the system's own code page tables. Where Windows' tables and the rule in
// Cp1251.h part ways, this file follows the rule, so both builds write the same bytes.
#include <windows.h>

#include <stdexcept>

#include "sys/Cp1251.h"

namespace erudion {

namespace {

constexpr UINT kCodePage = 1251;
// Windows maps the code page's one undefined byte to the C1 control of the same number.
constexpr wchar_t kUndefinedByteChar = 0x0098;
constexpr wchar_t kReplacementChar = 0xFFFD;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 to UTF-16 with MB_ERR_INVALID_CHARS: false if `utf8` is not well-formed.
bool ToUtf16(std::string_view utf8, std::wstring& out) {
    out.clear();
    if (utf8.empty()) return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        out.data(), n);
    return true;
}

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

// Well-formed input converts in one call. Otherwise each character is taken on its own, and
// every byte that does not start a well-formed character becomes U+FFFD, which the code page
// then writes as "?": one "?" per broken byte, as on Linux.
std::wstring DecodeUtf8(std::string_view utf8) {
    std::wstring wide;
    if (ToUtf16(utf8, wide)) return wide;
    std::wstring one;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        if (length <= utf8.size() - i && ToUtf16(utf8.substr(i, length), one)) {
            wide += one;
            i += length;
        } else {
            wide += kReplacementChar;
            i += 1;
        }
    }
    return wide;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    std::wstring wide = DecodeUtf8(utf8);
    // One "?" per character the code page lacks: a character beyond the BMP is two UTF-16 units,
    // which WideCharToMultiByte would turn into two. And U+0098 has no place in the code page
    // even though Windows' table gives it byte 0x98.
    size_t kept = 0;
    for (size_t i = 0; i < wide.size(); ++i) {
        wchar_t c = wide[i];
        if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            c = L'?';
            ++i;
        } else if (c == kUndefinedByteChar) {
            c = L'?';
        }
        wide[kept++] = c;
    }
    wide.resize(kept);
    if (wide.empty()) return {};
    // WC_NO_BEST_FIT_CHARS: a character the code page lacks becomes "?", never a look-alike
    // ("é" is not written as "e").
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
    if (n <= 0) throw std::runtime_error("Windows-1251 is not available from the system");
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        out.data(), n, "?", nullptr);
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (cp1251.empty()) return {};
    const int n = MultiByteToWideChar(kCodePage, 0, cp1251.data(), static_cast<int>(cp1251.size()),
                                      nullptr, 0);
    if (n <= 0) throw std::runtime_error("Windows-1251 is not available from the system");
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kCodePage, 0, cp1251.data(), static_cast<int>(cp1251.size()), wide.data(),
                        n);
    for (wchar_t& c : wide)
        if (c == kUndefinedByteChar) c = kReplacementChar;
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

}  // namespace erudion
