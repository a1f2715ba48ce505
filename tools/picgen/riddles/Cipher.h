#pragma once
// Stage 13: a cipher that draws each letter with some of the six strokes of a square with its
// diagonals. Two words are shown with their letters; a third word is to be decoded.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace erudion::riddles {

// Stroke bits of one glyph.
enum Stroke : std::uint8_t {
    kTop = 1,
    kRight = 2,
    kBottom = 4,
    kLeft = 8,
    kFall = 16,  // diagonal from top left to bottom right
    kRise = 32,  // diagonal from bottom left to top right
};

struct CipherLetter {
    std::string_view letter;  // one Cyrillic capital, UTF-8
    std::uint8_t strokes;
};

inline constexpr std::array<CipherLetter, 9> kCipherAlphabet{{
    {"В", kTop | kLeft | kFall},
    {"Е", kTop | kBottom | kLeft},
    {"Д", kBottom | kFall | kRise},
    {"Р", kTop | kRight | kRise},
    {"О", kTop | kRight | kBottom | kLeft},
    {"Ч", kRight | kFall},
    {"А", kFall | kRise},
    {"Й", kLeft | kRight | kRise},
    {"К", kLeft | kRise},
}};

// The two example words, shown with their letters under the glyphs.
inline constexpr std::array<std::string_view, 2> kCipherExamples{{"ВЕДРО", "ЧАЙКА"}};

// The word to decode, as glyphs only.
inline constexpr std::array<std::uint8_t, 7> kCipherPuzzle{{
    kBottom | kFall | kRise,
    kTop | kRight | kRise,
    kFall | kRise,
    kLeft | kRight | kRise,
    kTop | kLeft | kFall,
    kTop | kBottom | kLeft,
    kTop | kRight | kRise,
}};

}  // namespace erudion::riddles
