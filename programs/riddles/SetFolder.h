#pragma once
// Reading a riddle set folder as the quiz will: riddles.txt (core/formats/RiddleSet.h) and the 20
// pictures stage01.jpg ... stage20.jpg, for `check`, `try` and `sheet`.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/formats/RiddleSet.h"
#include "programs/riddles/Picture.h"
#include "programs/riddles/Problem.h"

namespace erudion::riddles {

// "stage05.jpg": the names the quiz looks for.
std::string SetPictureName(int stage);

// riddles.txt of the set in `dir`, or why it cannot be had.
std::variant<RiddleSetText, Problem> ReadSetText(const std::filesystem::path& dir);

struct SetCheck {
    std::vector<Problem> problems;  // empty when the set is whole and readable
    std::optional<RiddleSetText> text;
    std::array<std::optional<PictureSize>, kStageCount> sizes;  // of the pictures that decode
};
// Everything the quiz will read, read as it will: riddles.txt, and each picture decoded whole.
// A keywords.txt in the folder is a problem too (the quiz refuses such a set).
SetCheck CheckSet(const std::filesystem::path& dir);

// The proofreading page: the set's name and its 20 pictures (inside the page, so it can be
// mailed or printed on its own) under their stage headings; no keyword. The set must be whole.
std::string SheetPage(const std::filesystem::path& dir, const RiddleSetText& text);

}  // namespace erudion::riddles
