#pragma once
// A riddle set's description, riddles.txt: the set's name and, for each of the 20 stages, a slow
// digest of its keyword (SlowDigest.h), each with a salt of its own. Its one written form:
//
//     erudion-riddles 1
//     name: <the set's name, UTF-8>
//     stage01: pbkdf2-sha256:<iterations>:<salt>:<digest>
//     ...
//     stage20: pbkdf2-sha256:<iterations>:<salt>:<digest>
//
// lines ended by CR LF (LF alone is read too), nothing else in the file. The keywords are never
// in it. Both the riddle tool (which writes it) and the quiz (which reads it) use this unit; it
// knows nothing of folders, pictures or files.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/quiz/SlowDigest.h"
#include "core/quiz/Stages.h"

namespace erudion {

inline constexpr std::string_view kRiddleSetFileName = "riddles.txt";
inline constexpr std::string_view kRiddleSetFirstLine = "erudion-riddles 1";

struct RiddleSetText {
    std::string name;                              // not empty, one line
    std::array<SlowDigest, kStageCount> keywords;  // stage k at k - 1
    bool operator==(const RiddleSetText&) const = default;
};

// Why riddles.txt could not be read, and where: `line` is 1-based, 0 for the file as a whole.
struct RiddleSetTextError {
    enum class Kind {
        NotASet,    // the first line is not kRiddleSetFirstLine (another file, a later version)
        BadName,    // no "name: " line where it belongs, or an empty name
        BadStage,   // a "stageNN: " line missing, out of order, or not a digest
        ExtraText,  // anything after the twentieth stage
    };
    Kind kind;
    int line = 0;
    bool operator==(const RiddleSetTextError&) const = default;
};

std::string FormatRiddleSet(const RiddleSetText& set);
std::variant<RiddleSetText, RiddleSetTextError> ParseRiddleSet(std::string_view text);

// The lines of a text file, each without its CR LF (or LF). A last line without an end is a
// line too; a text ending in a line end has no empty line after it.
std::vector<std::string_view> TextLines(std::string_view text);

// The message for an error, in Russian, naming the line ("riddles.txt, строка 3: ...").
std::string RiddleSetTextErrorMessage(const RiddleSetTextError& error);

}  // namespace erudion
