#pragma once
// Stage 15: a drawn photograph cut into 13 vertical strips. Strip i of the scene (from the left)
// carries the label kStripLabels[i]; the picture shows the strips sorted by label.
#include <array>

namespace erudion::riddles {

inline constexpr int kStripCount = 13;
inline constexpr std::array<int, kStripCount> kStripLabels{
    {12, 6, 5, 9, 3, 8, 11, 1, 4, 13, 2, 7, 10}};

}  // namespace erudion::riddles
