#pragma once
// Stage 8: eight numbered files in folder A and two copy steps, each by a file mask:
// "*" stands for any number of any characters (none included), "?" for exactly one character.
#include <array>
#include <string_view>

namespace erudion::riddles {

inline constexpr std::array<std::string_view, 8> kFileNames{{
    "game.doc",
    "data.txt",
    "tale.txt",
    "paper.txt",
    "water.tif",
    "camel.tex",
    "baker.doc",
    "later.ttf",
}};

struct CopyStep {
    std::string_view from;
    std::string_view to;
    std::string_view mask;
};

inline constexpr std::array<CopyStep, 2> kCopySteps{{
    {"A", "B", "?a*.t*"},
    {"B", "C", "*e?.*"},
}};

}  // namespace erudion::riddles
