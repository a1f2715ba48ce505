#pragma once
// Stage 2: magic flowers that record their age in days on their leaves, one binary digit per
// leaf, the lowest leaf being the highest digit. Two flowers of known age teach the rule; the
// third asks for its age.
#include <array>
#include <string_view>

namespace erudion::riddles {

struct Flower {
    std::string_view leaves;  // digits from the lowest leaf up
    int days;                 // age printed under the flower; 0 = asked for
};

inline constexpr std::array<Flower, 3> kFlowers{{
    {"101", 5},
    {"1100", 12},
    {"101110", 0},
}};

}  // namespace erudion::riddles
