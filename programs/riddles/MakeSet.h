#pragma once
// `erudion-riddles make`: a teacher's source folder (pictures 01 ... 20, JPEG or PNG, any size,
// and keywords.txt) becomes a riddle set folder (stage01.jpg ... stage20.jpg and riddles.txt,
// core/formats/RiddleSet.h). Every problem of the source is found before anything is written, and
// nothing is written unless there is none.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/quiz/AnswerRules.h"
#include "core/quiz/Stages.h"
#include "programs/riddles/Picture.h"
#include "programs/riddles/Problem.h"

namespace erudion::riddles {

// A picture's size in the set: fitted into the quiz's picture box (RiddleSet.h). Larger pictures
// are scaled down to it with their proportions; smaller ones stay as they are.
PictureSize FitInBox(PictureSize size);

// The longest set name, in characters: it is shown in one label under the registration boxes.
inline constexpr std::size_t kMaxNameLength = 80;

inline constexpr std::string_view kNameFileName = "name.txt";

// The keyword list as read from keywords.txt's bytes: UTF-8 (with or without a byte-order
// mark) when the whole file is well-formed UTF-8, else Windows-1251, which Notepad's "ANSI"
// writes on a Russian Windows. A file in neither can still be read as Windows-1251, where
// every byte is some character, so the check of each keyword decides.
//
// A line may hold several answers, separated by " | " (space, bar, space), each of which passes
// the stage. Under the set's answer rules (AnswerRules.h) each is what the quiz will compare a
// typed answer with once the same rules are applied to it; two answers that the rules make one
// are the same answer, refused on one line and on two.
struct KeywordList {
    std::string encoding;            // "UTF-8" or "Windows-1251"
    std::vector<std::string> words;  // UTF-8, one per stage when there are no errors
    // Each stage's answers as written (the rules not applied), when there are no errors.
    std::vector<std::vector<std::string>> answers;
    std::vector<Problem> problems;  // each with `file` and its line
};
KeywordList ReadKeywordList(std::string_view bytes, const std::string& file,
                            const AnswerRules& rules = {});

// The separator of a line's answers.
inline constexpr std::string_view kAnswerSeparator = " | ";

struct MadeStage {
    std::string source;  // the source picture's file name
    PictureSize original;
    PictureSize written;
};

struct MakeResult {
    std::vector<Problem> problems;  // errors (nothing written) and warnings
    std::string name;
    std::string keywordEncoding;
    std::array<MadeStage, kStageCount> stages;
    bool written = false;
};

// Reads `source`, and writes the set to `out` when the source has no error. `name` overrides
// name.txt, which overrides the source folder's own name. `out` may be missing, empty, or a set
// made before (its pictures and riddles.txt are replaced); nothing else is touched.
// `rules`: the set's answer rules, written into riddles.txt and applied to every answer
// before its digest is made.
MakeResult MakeSet(const std::filesystem::path& source, const std::filesystem::path& out,
                   const std::optional<std::string>& name, std::uint32_t iterations,
                   const AnswerRules& rules = {});

// A path's text in UTF-8 on every system, and back.
std::string Utf8Path(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The whole file, or nothing (with the reason) when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error);

}  // namespace erudion::riddles
