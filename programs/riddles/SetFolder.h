#pragma once
// A riddle set folder for `check`, `try` and `sheet`: read by the quiz's own reader
// (store/RiddleFolder.h), so the tool takes and refuses the sets the quiz does; each picture
// decoded by the tool's decoder as the quiz's decoder will (Picture.h); the reader's problems in
// the tool's words (Problem.h), each naming its file with the set's folder. And the
// proofreading page.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/formats/RiddleSet.h"
#include "programs/riddles/Picture.h"
#include "programs/riddles/Problem.h"
#include "store/RiddleFolder.h"

namespace erudion::riddles {

// riddles.txt of the set in `dir`, or why it cannot be had.
std::variant<RiddleSetText, Problem> ReadSetText(const std::filesystem::path& dir);

struct SetCheck {
    std::vector<Problem> problems;      // empty when the set is whole; else the first problem
    std::optional<RiddleFolder> set;    // when it is whole: its description and pictures' bytes
    std::optional<RiddleSetText> text;  // the description, when riddles.txt could be read
    std::array<std::optional<PictureSize>, kStageCount> sizes;  // of the pictures that decode
};
// Everything the quiz will read, read as it will: the folder as ReadRiddleFolder reads it (the
// keyword list in it, riddles.txt, the 20 pictures), then each picture decoded whole.
SetCheck CheckSet(const std::filesystem::path& dir);

// The proofreading page: the set's name and its 20 pictures (inside the page, so it can be
// mailed or printed on its own) under their stage headings; no keyword.
std::string SheetPage(const RiddleFolder& set);

}  // namespace erudion::riddles
