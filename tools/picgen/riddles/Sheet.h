#pragma once
// Stage 17: a spreadsheet fragment in formula view; one cell is copied to another, and the
// fragment is shown again in value view with the copy's value asked for.
#include <array>
#include <string_view>

namespace erudion::riddles {

struct SheetCell {
    std::string_view ref;      // "A1"
    std::string_view content;  // a number or a formula starting with "="
};

inline constexpr std::array<SheetCell, 7> kSheetFormulas{{
    {"A1", "5"},
    {"B1", "3"},
    {"C1", "=$A2*B$1-A1"},
    {"A2", "2"},
    {"B2", "5"},
    {"A3", "7"},
    {"B3", "4"},
}};

inline constexpr std::string_view kCopyFrom = "C1";
inline constexpr std::string_view kCopyTo = "D2";

// The value view after the copy: what each cell shows; "?" marks the asked cell.
inline constexpr std::array<SheetCell, 8> kSheetValuesAfterCopy{{
    {"A1", "5"},
    {"B1", "3"},
    {"C1", "1"},
    {"A2", "2"},
    {"B2", "5"},
    {"D2", "?"},
    {"A3", "7"},
    {"B3", "4"},
}};

inline constexpr int kSheetColumns = 4;  // A to D
inline constexpr int kSheetRows = 3;

}  // namespace erudion::riddles
