/*
 * Loads a riddle set from a folder into memory and turns whatever stops it into a value that one
 * function can word for the user. A caller first settles which folder to use, then reads it, then
 * has its own decoder judge the pictures, and asks for the message if a step gave a problem. Each
 * step stops at its first problem, so the order of the checks decides which fault is reported.
 * Nothing is kept between calls: the folder's name travels inside the set or the problem.
 */
#include "store/RiddleFolder.h"

#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

// The `text` field is left at its default here; a Description problem gets it from the caller
// afterwards.
RiddleFolderProblem Problem(RiddleFolderProblem::Kind kind, const std::string& folder,
                            std::string file = {}, int error = 0, std::string detail = {}) {
    RiddleFolderProblem problem;
    problem.kind = kind;
    problem.folder = folder;
    problem.file = std::move(file);
    problem.error = error;
    problem.detail = std::move(detail);
    return problem;
}

// A file of the set, whole: 0, or the problem reading it.
std::optional<RiddleFolderProblem> ReadPart(const std::string& folder, const std::string& name,
                                            std::uint64_t maxBytes, std::string* bytes) {
    using Kind = RiddleFolderProblem::Kind;
    // A missing file gets a kind of its own and drops the number; other failures keep it, since
    // the message later tells kFileTooLarge from the rest by it.
    const int error = ReadSmallFile(folder + "/" + name, maxBytes, bytes);
    if (error == 0) return std::nullopt;
    if (error == kFileNotFound) return Problem(Kind::NoFile, folder, name);
    return Problem(Kind::Unreadable, folder, name, error);
}

}  // namespace

// A given folder is returned without a look at the disk, so a mistyped name shows up as NoFolder
// when it is read, not as a silent switch to the built-in set.
std::optional<std::string> RiddleFolderToUse(const std::optional<std::string>& given) {
    if (given) return given;
    if (FileExists(std::string(kRiddleFolderName))) return std::string(kRiddleFolderName);
    return std::nullopt;
}

std::variant<RiddleSetText, RiddleFolderProblem> ReadRiddleSetDescription(
    const std::string& folder) {
    using Kind = RiddleFolderProblem::Kind;
    // ReadRiddleFolder has checked this already, but this function is also called alone, and
    // without the check a missing folder would be reported as a missing riddles.txt.
    if (!FileExists(folder)) return Problem(Kind::NoFolder, folder);
    std::string text;
    if (auto problem =
            ReadPart(folder, std::string(kRiddleSetFileName), kMaxRiddleSetTextBytes, &text))
        return *problem;
    auto description = ParseRiddleSet(text);
    if (auto* error = std::get_if<RiddleSetTextError>(&description)) {
        RiddleFolderProblem problem =
            Problem(Kind::Description, folder, std::string(kRiddleSetFileName));
        problem.text = *error;
        return problem;
    }
    return std::get<RiddleSetText>(std::move(description));
}

RiddleFolderRead ReadRiddleFolder(const std::string& folder) {
    using Kind = RiddleFolderProblem::Kind;
    if (!FileExists(folder)) return Problem(Kind::NoFolder, folder);
    // First, as it matters most: the keywords in the clear, where pupils may look.
    for (const std::string& name : ListFolder(folder))
        if (IsKeywordListName(name)) return Problem(Kind::KeywordList, folder, name);

    RiddleFolder set;
    set.folder = folder;
    auto description = ReadRiddleSetDescription(folder);
    if (auto* problem = std::get_if<RiddleFolderProblem>(&description)) return *problem;
    set.description = std::get<RiddleSetText>(std::move(description));
    // Stages count from 1 and the array from 0: stage 1 fills pictures[0], stage kStageCount the
    // last slot.
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (auto problem = ReadPart(folder, RiddlePictureName(stage), kMaxRiddlePictureBytes,
                                    &set.pictures[stage - 1]))
            return *problem;
        // Every JPEG file starts with these bytes. Said here, before a decoder is asked, so
        // that a picture of another format is refused on every system alike (the Windows
        // decoder would show a PNG named .jpg, libjpeg-turbo would not).
        if (set.pictures[stage - 1].rfind("\xFF\xD8\xFF", 0) != 0)
            return Problem(Kind::NotAPicture, folder, RiddlePictureName(stage), 0,
                           "файл не в формате JPEG");
    }
    // Reached only when every picture was read and starts with the three bytes; an empty or
    // two-byte file fails that test as well.
    return set;
}

// Later stages are not asked after a complaint, so a `whyNot` that stores what it decodes may have
// stored only the earlier ones.
std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const std::string& folder, const std::function<std::string(int stage)>& whyNot) {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        std::string complaint = whyNot(stage);
        if (!complaint.empty())
            return Problem(RiddleFolderProblem::Kind::NotAPicture, folder, RiddlePictureName(stage),
                           0, std::move(complaint));
    }
    return std::nullopt;
}

// Only the folder's name is passed on: `whyNot` must get at the picture bytes by itself.
std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const RiddleFolder& set, const std::function<std::string(int stage)>& whyNot) {
    return CheckRiddlePictures(set.folder, whyNot);
}

std::optional<RiddleFolderProblem> CheckRiddlePictures(
    const RiddleFolderRead& read, const std::function<std::string(int stage)>& whyNot) {
    // A failed read holds no set, so `whyNot` is not called at all.
    if (const auto* problem = std::get_if<RiddleFolderProblem>(&read)) return *problem;
    return CheckRiddlePictures(std::get<RiddleFolder>(read), whyNot);
}

std::string RiddleFolderProblemMessage(const RiddleFolderProblem& problem) {
    using Kind = RiddleFolderProblem::Kind;
    std::string text =
        "Набор загадок в папке «" + problem.folder + "» не может быть использован.\n";
    const std::string& file = problem.file;
    // There is no default branch: a new Kind needs its own case, or the message would give no
    // reason.
    switch (problem.kind) {
        case Kind::NoFolder:
            text += "Такой папки нет.";
            break;
        case Kind::KeywordList:
            text += file +
                    ": в папке набора лежит список ключевых слов, его могут прочесть "
                    "ученики. Уберите его из этой папки и храните у себя.";
            break;
        case Kind::NoFile:
            text += file + ": нет такого файла.";
            break;
        case Kind::Unreadable:
            if (problem.error == kFileTooLarge)
                text += file + ": файл слишком велик для набора загадок.";
            else
                text += file + ": файл не читается (" + IoErrorText(problem.error) + ").";
            break;
        case Kind::Description:
            text += RiddleSetTextErrorMessage(problem.text) + ".";
            break;
        case Kind::NotAPicture:
            text +=
                file + ": это не картинка JPEG, которую можно показать (" + problem.detail + ").";
            break;
    }
    // This ending suits only a caller that exits before writing any result.
    return text + "\nЭрудион закрывается, ничего не записав.";
}

}  // namespace erudion
