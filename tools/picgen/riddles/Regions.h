#pragma once
// Stage 16: a circle, a rectangle and a triangle divide the plane into eight numbered regions;
// a logical expression over the three figures is true in some of them. Coordinates are pixels of
// the drawing area (origin top left, y down).
#include <array>

namespace erudion::riddles {

struct Pt {
    double x;
    double y;
};

struct Circle {
    Pt centre;
    double radius;
};

struct Rect {
    double left;
    double top;
    double right;
    double bottom;
};

inline constexpr Circle kCircle{{270, 190}, 140};
inline constexpr Rect kRect{180, 232, 560, 384};
inline constexpr std::array<Pt, 3> kTriangle{{{420, 20}, {640, 330}, {250, 300}}};

struct RegionLabel {
    int number;
    Pt at;  // where the number is written
};

inline constexpr std::array<RegionLabel, 8> kRegionLabels{{
    {1, {640, 110}},
    {2, {240, 144}},
    {3, {348, 350}},
    {4, {222, 272}},
    {5, {336, 270}},
    {6, {462, 174}},
    {7, {366, 192}},
    {8, {516, 276}},
}};

// The expression as printed, over К, П, Т: the point lies inside the circle, the rectangle,
// the triangle.
inline constexpr const char* kExpressionText = "(К И НЕ Т) ИЛИ (П И Т)";

}  // namespace erudion::riddles
