#pragma once
// Stage 6: a grid of letters hiding the names of computer input devices, read left to right
// or top to bottom.
#include <array>
#include <string_view>

namespace erudion::riddles {

inline constexpr int kHiddenDeviceCount = 7;  // told on the picture

inline constexpr std::array<std::string_view, 12> kLetterGrid{{
    "пкфдвгксоеэл",
    "дрожбцлвэтую",
    "яллочмафруюп",
    "вявйирвчцвбш",
    "чкхсуцияпкчн",
    "цматпмаефгрм",
    "бжэикдтшзнны",
    "рвекпнутидяш",
    "отимикрофонь",
    "чомцпланшетн",
    "здведтрекбол",
    "зцзарясканер",
}};

}  // namespace erudion::riddles
