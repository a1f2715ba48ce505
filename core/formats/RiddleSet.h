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
// A set with answer rules (AnswerRules.h) or with several accepted answers on a stage is written
// in the file's second version, which an older quiz refuses as not a set of its own:
//
//     erudion-riddles 2 any-case yo spaces
//     name: <the set's name, UTF-8>
//     stage01: pbkdf2-sha256:<iterations>:<salt>:<digest> <digest> <digest>
//     ...
//
//     check01: pbkdf2-sha256:<iterations>:<salt>:<digest> ...
//     ...
//     check20: ...
//
// The first line names the rules in force, those of them that are, in this order ("erudion-
// riddles 2" alone for none). A stage's further answers follow its digest, one digest each
// (hex), made with the same salt and count: one derivation checks a typed answer against all of
// them. With rules in force, twenty lines of rule checks follow the stages, which only the
// riddle tool's `try` reads, to say which rules an answer needed: for each of the stage's
// answers in turn, for each rule in force in the first line's order, a slow digest (a salt of
// its own, the same count) of the answer with the other rules applied and not that one. An
// answer that matches one of them matches the stage's own digest too, once all the rules are
// applied: they make no guess cheaper. A set with neither rules nor several answers is written
// in the first version, which every release reads.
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

#include "core/quiz/AnswerRules.h"
#include "core/quiz/SlowDigest.h"
#include "core/quiz/Stages.h"

namespace erudion {

inline constexpr std::string_view kRiddleSetFileName = "riddles.txt";
inline constexpr std::string_view kRiddleSetFirstLine = "erudion-riddles 1";
// The second version's first line, before the rules' names.
inline constexpr std::string_view kRiddleSetFirstLineWithRules = "erudion-riddles 2";

// The most iterations a stage's digest may hold: twice the most the riddle tool writes
// (85,000). One check at this count takes some 0.2 s on a school PC under load (bench/riddles); a
// file altered to hold more would freeze the window for seconds at every answer typed.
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
    // The second version's: the answer rules, and each stage's answers after its first (their
    // digests, with the salt and count of keywords[k - 1]).
    AnswerRules rules;
    std::array<std::vector<SlowDigestBytes>, kStageCount> moreKeywords;
    // With rules in force: each stage's rule checks, answer by answer, rule by rule (above).
    std::array<std::vector<SlowDigest>, kStageCount> ruleChecks;
    bool operator==(const RiddleSetText&) const = default;
};

// Why riddles.txt could not be read, and where: `line` is 1-based, 0 for the file as a whole.
struct RiddleSetTextError {
    enum class Kind {
        NotASet,    // the first line is not kRiddleSetFirstLine (another file, a later version)
        BadRules,   // the second version's first line names a rule unknown or out of order
        BadName,    // no "name: " line where it belongs, or an empty name
        BadStage,   // a "stageNN: " (or "checkNN: ") line missing, out of order, or not digests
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

// The rule checks of a stage whose answers, as the teacher wrote them, are `answers` (the rules
// not applied): what RiddleSetText::ruleChecks holds for it.
std::vector<SlowDigest> MakeRuleChecks(const AnswerRules& rules,
                                       const std::vector<std::string>& answers,
                                       std::uint32_t iterations);
// The names (kAnswerRuleNames) of the rules in force without which `typed`, which passes
// `stage` as its answer number `answer` (0 for the first, SlowDigestMatchIndex), would not pass
// it: a set made the same without that rule would refuse it. One derivation per rule in force.
std::vector<std::string_view> RulesNeeded(const RiddleSetText& set, int stage, std::size_t answer,
                                          std::string_view typed);

// The lines of a text file, each without its CR LF (or LF). A last line without an end is a
// line too; a text ending in a line end has no empty line after it.
std::vector<std::string_view> TextLines(std::string_view text);

// The message for an error, in Russian, naming the line ("riddles.txt, строка 3: ...").
std::string RiddleSetTextErrorMessage(const RiddleSetTextError& error);

}  // namespace erudion
