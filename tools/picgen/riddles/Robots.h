#pragma once
// Stage 19: two robots jump around the numbered vertices of a regular 29-gon in turns, in
// opposite directions, by fixed steps. They collide when they stand on the same vertex after a
// move; passing over each other during a jump is no collision.
namespace erudion::riddles {

struct Robot {
    const char* name;  // as printed
    int start;         // vertex 1..kVertices
    int step;          // vertices per jump
    int direction;     // +1: increasing numbers (clockwise on the picture), -1: decreasing
};

inline constexpr int kVertices = 29;
inline constexpr Robot kFirstRobot{"Красный", 1, 3, +1};  // moves first
inline constexpr Robot kSecondRobot{"Синий", 20, 8, -1};

}  // namespace erudion::riddles
