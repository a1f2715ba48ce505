#pragma once
// Letter case of the ASCII letters alone, for names the programs compare as the file systems
// they meet do (a riddle set's "Keywords.TXT", a results file's ".TXT"). Every other byte, UTF-8
// ones included, is left as it is. Nothing here knows files.
#include <string>
#include <string_view>

namespace erudion {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

// Whether `a` and `b` are the same but for the case of ASCII letters.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace erudion
