#pragma once
// A riddle set on disk (its layout: core/formats/RiddleSet.h), read for the quiz before its title
// screen and for the riddle tool's check, try and sheet, so that both take and refuse the same
// sets: a folder holding riddles.txt (its name and the keywords' digests) and the 20 pictures
// stage01.jpg .. stage20.jpg. Reading it checks all that can be told without decoding a picture;
// whether each picture decodes is for the program's own decoder to say (CheckRiddlePictures),
// as only the program knows it (libjpeg-turbo, the Windows Imaging Component) and keeps what it
// decoded: the quiz asks it twice, of the pictures' headers before its title screen and of the
// decoded pictures before a run starts. A keyword list in the folder (keywords.txt in any letter
// case) is refused as well: pupils could read it there.
//
// Every problem is a value (RiddleFolderProblem) with one text (RiddleFolderProblemMessage),
// which is the quiz's; the riddle tool words the same values its own way.
// The files are read through Files.h: no open that can wait, only regular files (a folder or a
// FIFO under a picture's name is refused), and a size looked at before anything is read.
#include <array>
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

struct RiddleFolder {
    std::string folder;         // as it was given (relative to the working folder, or not)
    RiddleSetText description;  // from riddles.txt
    std::array<std::string, kStageCount> pictures;  // the JPEG files' bytes, stage k at k - 1
};

struct RiddleFolderProblem {
    enum class Kind {
        NoFolder,     // nothing has the folder's name
        KeywordList,  // the keyword list lies in the folder: `file`, as it is spelled there
        NoFile,       // riddles.txt or a picture is missing
        Unreadable,   // a file that cannot be read: `error` (IoError.h's numbering; kFileTooLarge
                      // for one over its limit, kAccessDenied for one that is no regular file)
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

// Only the set's riddles.txt, read as ReadRiddleFolder reads it: its description, or the
// problem (NoFolder, NoFile, Unreadable, Description). For trying answers on a set whose
// pictures do not matter.
std::variant<RiddleSetText, RiddleFolderProblem> ReadRiddleSetDescription(
    const std::string& folder);

// Asks `whyNot(stage)` about each of the pictures of the set in `folder` in turn (empty: it
// shows; else the decoder's complaint) and gives the first complaint as a problem.
std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const std::string& folder, const std::function<std::string(int stage)>& whyNot);
std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const RiddleFolder& set, const std::function<std::string(int stage)>& whyNot);

// The problem of a set as read: the reading's, else the first of its pictures' (as above).
std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const RiddleFolderRead& read, const std::function<std::string(int stage)>& whyNot);

// The one message for a problem, in Russian, naming the folder, the file and what is wrong.
std::string RiddleFolderProblemMessage(const RiddleFolderProblem& problem);

}  // namespace erudion
