/*
 * Reads a riddle set folder through the quiz's reader, decodes its pictures and builds a printable
 * HTML page from a set. ReadSetText and CheckSet both pass a reader's failure through ToolProblem,
 * which turns it into the tool's own Problem. CheckSet goes on to the pictures only when the
 * folder has been read, and hands over the set only when they have passed too. SheetPage takes
 * such a set and reads nothing from disk.
 */
#include "programs/riddles/SetFolder.h"

#include "core/quiz/Stages.h"
#include "programs/riddles/MakeSet.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/Text.h"

namespace erudion::riddles {

namespace fs = std::filesystem;
using Kind = Problem::Kind;

namespace {

// The system's words for a file that cannot be read.
std::string ReadErrorText(int error) {
    if (error == kAccessDenied) return "нет доступа, или это не файл, а папка или канал";
    return IoErrorText(error);
}

// The reader's problem, in the tool's words: the file named with the set's folder as the
// teacher gave it.
Problem ToolProblem(const RiddleFolderProblem& problem, const fs::path& dir) {
    using Read = RiddleFolderProblem::Kind;
    // Names are UTF-8 strings and the folder is a path, so the name becomes a path for joining and
    // the result goes back to UTF-8.
    const std::string file = Utf8Path(dir / PathFromUtf8(problem.file));
    switch (problem.kind) {
        case Read::NoFolder:
            return {Kind::NoFolder, Utf8Path(dir)};
        case Read::KeywordList:
            return {Kind::KeywordsInSet, file};
        case Read::NoFile:
            // One reader kind splits in two: without riddles.txt the folder is no set at all, so
            // the problem names the folder; another missing file is reported as a picture, under
            // its own name.
            if (problem.file == kRiddleSetFileName) return {Kind::NoSet, Utf8Path(dir)};
            return {Kind::MissingSetPicture, file};
        case Read::Unreadable:
            // Size arrives as an error code of an unreadable file. It is picked out before
            // ReadErrorText, so that the teacher hears of the set's limit and not of a read
            // failure.
            if (problem.error == kFileTooLarge) return {Kind::TooLargeForASet, file};
            return {Kind::UnreadableFile, file, 0, ReadErrorText(problem.error)};
        case Read::Description: {
            // The message names riddles.txt and the line itself; here the file is named with
            // its folder, so only the words after them are kept.
            std::string words = RiddleSetTextErrorMessage(problem.text);
            // Only the first ": " counts: "a: b: c" becomes "b: c", and a message without one is
            // kept whole.
            if (const std::size_t colon = words.find(": "); colon != std::string::npos)
                words.erase(0, colon + 2);
            return {Kind::BadRiddlesText, file, problem.text.line, words};
        }
        case Read::NotAPicture:
            // The reader's own: the bytes do not start as a JPEG's do.
            return {Kind::NotAPicture, file, 0, "не JPEG"};
    }
    // Each case above returns, so this serves only a value outside the enum.
    return {Kind::UnreadableFile, file};
}

}  // namespace

std::variant<RiddleSetText, Problem> ReadSetText(const fs::path& dir) {
    auto read = ReadRiddleSetDescription(Utf8Path(dir));
    if (const auto* problem = std::get_if<RiddleFolderProblem>(&read))
        return ToolProblem(*problem, dir);
    return std::get<RiddleSetText>(std::move(read));
}

// The result fills up step by step: a refused picture still leaves `text` and the sizes of the
// pictures decoded before it, while `set` stays empty.
SetCheck CheckSet(const fs::path& dir) {
    SetCheck check;
    RiddleFolderRead read = ReadRiddleFolder(Utf8Path(dir));
    if (const auto* problem = std::get_if<RiddleFolderProblem>(&read)) {
        check.problems.push_back(ToolProblem(*problem, dir));
        return check;
    }
    RiddleFolder& set = std::get<RiddleFolder>(read);
    // Copied, not moved: the set is handed over whole below, and SheetPage takes the name from its
    // description.
    check.text = set.description;
    // The callback can return only a string, so the error's kind is carried out through this
    // variable.
    std::optional<PictureError> refused;
    // An empty string from the callback passes the picture. Stages count from 1 and the arrays
    // from 0, so stage 20 is at index 19.
    const auto fault = CheckRiddlePictures(set, [&](int stage) {
        const std::string& bytes = set.pictures[stage - 1];
        const auto decoded = DecodeSetPicture(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        if (const auto* error = std::get_if<PictureError>(&decoded)) {
            refused = *error;
            // Never empty: an empty complaint would let the picture pass.
            return error->detail.empty() ? std::string("?") : error->detail;
        }
        check.sizes[stage - 1] = std::get<PictureSize>(decoded);
        return std::string();
    });
    // Reading `refused` relies on the fault coming from the callback, whose one path that returns
    // a complaint sets it first.
    if (fault) {
        // The picture CheckRiddlePictures stopped at is the one `refused` is about.
        const Kind kind = refused->kind == PictureError::Kind::NotJpegOrPng ? Kind::NotAPicture
                          : refused->kind == PictureError::Kind::TooLarge   ? Kind::PictureTooLarge
                                                                            : Kind::BrokenPicture;
        check.problems.push_back(
            {kind, Utf8Path(dir / PathFromUtf8(fault->file)), 0, refused->detail});
        return check;
    }
    check.set = std::move(set);
    return check;
}

namespace {

// One pass over the source, so the "&" of an entity just written is not escaped again: `A<B & C`
// gives `A&lt;B &amp; C`. Bytes of Cyrillic letters in UTF-8 never equal these ASCII signs and go
// through untouched.
std::string HtmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string SheetPage(const RiddleFolder& set) {
    // Escaped once for both places it goes, the title and the heading.
    const std::string name = HtmlEscaped(set.description.name);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>" +
        name +
        "</title>\n"
        "<style>\n"
        "body { font-family: Tahoma, sans-serif; margin: 1.5em; }\n"
        "h1 { font-size: 1.6em; }\n"
        "figure { display: inline-block; vertical-align: top; margin: 0 1.5em 1.5em 0;"
        " break-inside: avoid; page-break-inside: avoid; }\n"
        "figcaption { font-size: 1.2em; font-weight: bold; margin-bottom: 0.3em; }\n"
        "img { border: 1px solid #999; max-width: 100%; }\n"
        "</style>\n</head>\n<body>\n"
        "<h1>" +
        name + "</h1>\n";
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::string& bytes = set.pictures[stage - 1];
        // Base64 writes 4 characters for every 3 bytes, so 3,000,000 bytes of picture add
        // 4,000,000 characters to the page.
        const std::string data =
            Base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // The type is fixed as JPEG, which fits sets that came through the reader: it reports a
        // picture that does not start as one.
        page += "<figure>\n<figcaption>" + HtmlEscaped(StageHeading(stage)) +
                "</figcaption>\n"
                "<img src=\"data:image/jpeg;base64," +
                data + "\" alt=\"" + RiddlePictureName(stage) + "\">\n</figure>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace erudion::riddles
