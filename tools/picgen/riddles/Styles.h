#pragma once
// Stage 5: a passage before and after formatting, and six numbered paragraph styles. Each
// formatted fragment is stored by its look only; which style gives that look is the riddle.
#include <array>
#include <string_view>

namespace erudion::riddles {

enum class Align { Left, Center, Right };

struct ParagraphLook {
    int size_px;
    bool bold;
    bool italic;
    bool underline;
    unsigned rgb;  // 0xRRGGBB
    Align align;
    int first_indent_px;
    bool operator==(const ParagraphLook&) const = default;
};

inline constexpr std::array<ParagraphLook, 6> kParagraphStyles{{
    {17, false, true, false, 0x000000, Align::Left, 0},    // 1
    {15, false, false, false, 0x000000, Align::Right, 0},  // 2
    {19, true, false, false, 0x1040C0, Align::Left, 0},    // 3
    {22, true, false, true, 0xB00000, Align::Center, 0},   // 4
    {15, false, false, true, 0x000000, Align::Center, 0},  // 5
    {16, false, false, false, 0x007000, Align::Left, 28},  // 6
}};

struct Fragment {
    std::string_view text;
    ParagraphLook after;  // how the fragment looks once formatted
};

inline constexpr ParagraphLook kPlainLook{15, false, false, false, 0x000000, Align::Left, 0};

inline constexpr std::array<Fragment, 4> kFragments{{
    {"Компьютер", {22, true, false, true, 0xB00000, Align::Center, 0}},
    {"Компьютер — устройство для обработки информации.",
     {17, false, true, false, 0x000000, Align::Left, 0}},
    {"Он состоит из процессора, памяти и устройств ввода и вывода.",
     {16, false, false, false, 0x007000, Align::Left, 28}},
    {"Первые компьютеры занимали целые залы.",
     {15, false, false, false, 0x000000, Align::Right, 0}},
}};

}  // namespace erudion::riddles
