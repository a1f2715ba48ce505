#pragma once
// Stage 9: points written in different number systems; joined in order, the last to the first,
// they draw a figure. Each coordinate is kept as written on the picture: digits and base.
#include <array>
#include <string_view>

namespace erudion::riddles {

struct Written {
    std::string_view digits;
    int base;
};

struct PlotPoint {
    Written x;
    Written y;
};

inline constexpr std::array<PlotPoint, 20> kPlotPoints{{
    {{"0", 10}, {"101", 2}}, {{"100", 2}, {"5", 8}},   {{"4", 16}, {"1", 10}},
    {{"7", 8}, {"1", 2}},    {{"111", 2}, {"5", 16}},  {{"17", 16}, {"5", 10}},
    {{"27", 8}, {"1", 16}},  {{"11010", 2}, {"1", 8}}, {{"1A", 16}, {"101", 2}},
    {{"30", 10}, {"5", 8}},  {{"36", 8}, {"7", 16}},   {{"11010", 2}, {"111", 2}},
    {{"32", 8}, {"B", 16}},  {{"17", 16}, {"13", 8}},  {{"23", 10}, {"111", 2}},
    {{"111", 2}, {"7", 8}},  {{"7", 16}, {"11", 10}},  {{"4", 8}, {"1011", 2}},
    {{"4", 10}, {"7", 16}},  {{"0", 2}, {"7", 10}},
}};

}  // namespace erudion::riddles
