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
// in it.
//
// And the set's layout, the one both the riddle tool (which makes a set and checks it) and the
// quiz (which reads it and shows its pictures) keep to: a folder holding riddles.txt and the 20
// pictures stage01.jpg .. stage20.jpg, each a JPEG that fits the quiz's picture box, and never
// the teacher's keyword list. This unit only names and measures; it opens no file.
#include <array>
#include <cstdint>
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

// The most iterations a stage's digest may hold: twice what the riddle tool writes (85,000). One
// check at this count takes some 0.2 s on a school PC under load (bench/riddles); a file altered
// to hold more would freeze the window for seconds at every answer typed.
inline constexpr std::uint32_t kMaxRiddleSetIterations = 170'000;

// The picture file of stage k: "stage01.jpg" .. "stage20.jpg".
std::string RiddlePictureName(int stage);

// The teacher's list of keywords a set is made from, which belongs with the teacher and never
// in the set's folder.
inline constexpr std::string_view kKeywordListName = "keywords.txt";
// Whether a file's name is the keyword list's, whatever the case of its letters: a list copied
// from Windows may be "Keywords.TXT", and Windows opens it as keywords.txt.
bool IsKeywordListName(std::string_view name);

// The quiz's picture box: a set's picture is at most this large (the riddle tool scales larger
// ones down to it), and a stage screen shows it in a box of this size.
inline constexpr int kRiddlePictureWidth = 810;
inline constexpr int kRiddlePictureHeight = 540;
// What is wrong with a picture whose header declares width × height: empty when it fits the
// box, else the complaint naming its size. Asked before the picture is decoded, so that a file
// declaring a size it does not hold costs nothing. (Here whole: the decoders that ask it link
// nothing else of the core.)
inline std::string RiddlePictureSizeComplaint(long long width, long long height) {
    if (width <= kRiddlePictureWidth && height <= kRiddlePictureHeight) return {};
    return "картинка " + std::to_string(width) + " × " + std::to_string(height) +
           " точек, а в наборе — не больше " + std::to_string(kRiddlePictureWidth) + " × " +
           std::to_string(kRiddlePictureHeight);
}

// The largest files a set may hold: more than any picture of the box needs, even at the best
// quality, and more than riddles.txt can be with a name of any sensible length.
inline constexpr std::uint64_t kMaxRiddlePictureBytes = 16 << 20;
inline constexpr std::uint64_t kMaxRiddleSetTextBytes = 64 << 10;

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
        TooManyIterations,  // a stage's digest costs more than kMaxRiddleSetIterations
    };
    Kind kind;
    int line = 0;
    std::uint32_t iterations = 0;  // for TooManyIterations: the count the line holds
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
