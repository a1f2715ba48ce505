#pragma once
// A riddle set on disk, as the quiz finds and reads it before the title screen: a folder holding
// riddles.txt (its name and the keywords' digests, core/formats/RiddleSet.h) and the 20 pictures
// stage01.jpg .. stage20.jpg. Reading it checks all that can be told without decoding a picture;
// whether each picture decodes is for the program's own decoder to say (CheckRiddlePictures),
// as only the program knows it (libjpeg-turbo, the Windows Imaging Component) and keeps what it
// decoded. A keywords.txt in the folder (the list the set was made from) is refused as well:
// pupils could read it there.
//
// Every problem is a value (RiddleFolderProblem) with one text (RiddleFolderProblemMessage).
// The files are read through Files.h: no open that can wait, only regular files, and a
// size looked at before anything is read.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/formats/RiddleSet.h"
#include "core/quiz/Stages.h"

namespace erudion {

// The folder looked for in the working (results) folder when none is given.
inline constexpr std::string_view kRiddleFolderName = "riddles";
// The teacher's list of keywords, which belongs with the teacher, never beside the pictures.
inline constexpr std::string_view kKeywordListName = "keywords.txt";
// More than any picture of the set's box (810 x 540) needs, even at the best quality.
inline constexpr std::uint64_t kMaxRiddlePictureBytes = 16 << 20;
inline constexpr std::uint64_t kMaxRiddleSetTextBytes = 64 << 10;

// The picture file of stage k: "stage01.jpg" .. "stage20.jpg".
std::string RiddlePictureName(int stage);

struct RiddleFolder {
    std::string folder;         // as it was given (relative to the working folder, or not)
    RiddleSetText description;  // from riddles.txt
    std::array<std::string, kStageCount> pictures;  // the JPEG files' bytes, stage k at k - 1
};

struct RiddleFolderProblem {
    enum class Kind {
        NoFolder,     // nothing has the folder's name
        KeywordList,  // keywords.txt lies in the folder
        NoFile,       // riddles.txt or a picture is missing
        Unreadable,   // a file that cannot be read: `error` (IoError.h's numbering)
        Description,  // riddles.txt is not well formed: `text`
        NotAPicture,  // a picture the program's decoder refuses: `detail`, in its words
    };
    Kind kind{};
    std::string folder;  // the set's folder, as it was given
    std::string file;    // its name in the folder; empty for the folder itself
    int error = 0;
    RiddleSetTextError text{};
    std::string detail;
    bool operator==(const RiddleFolderProblem&) const = default;
};

using RiddleFolderRead = std::variant<RiddleFolder, RiddleFolderProblem>;

// Where the set is: `given` (from the command line) if any; else kRiddleFolderName when the
// working folder has something of that name; else nothing: the built-in set.
std::optional<std::string> RiddleFolderToUse(const std::optional<std::string>& given);

// Reads the set in `folder`: the first problem found, or the set with its pictures' bytes.
RiddleFolderRead ReadRiddleFolder(const std::string& folder);

// Asks `whyNot(stage)` about each of the set's pictures in turn (empty: it shows; else the
// decoder's complaint) and gives the first complaint as a problem.
std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const RiddleFolder& set, const std::function<std::string(int stage)>& whyNot);

// The one message for a problem, in Russian, naming the folder, the file and what is wrong.
std::string RiddleFolderProblemMessage(const RiddleFolderProblem& problem);

}  // namespace erudion
