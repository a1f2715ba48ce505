#pragma once
// A whole number typed in decimal digits alone, as the programs take one from a person (a box,
// an option): no sign, no spaces, no other digits than '0'-'9'. Nothing here knows what it counts.
#include <optional>
#include <string_view>

namespace erudion {

// The number `text` spells, when it is from `least` to `most` (0 <= least <= most) in no more
// digits than `most` has (leading zeros count); nothing for any other text, an empty one too.
inline std::optional<int> WholeNumberIn(std::string_view text, int least, int most) {
    std::size_t digits = 1;
    for (int rest = most; rest >= 10; rest /= 10) ++digits;
    if (text.empty() || text.size() > digits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < least || value > most) return std::nullopt;
    return value;
}

}  // namespace erudion
