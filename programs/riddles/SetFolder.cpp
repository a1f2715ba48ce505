#include "programs/riddles/SetFolder.h"

#include <cstdio>

#include "core/quiz/Stages.h"
#include "programs/riddles/MakeSet.h"
#include "sys/Text.h"

namespace erudion::riddles {

namespace fs = std::filesystem;
using Kind = Problem::Kind;

std::string SetPictureName(int stage) {
    char name[16];
    std::snprintf(name, sizeof name, "stage%02d.jpg", stage);
    return name;
}

std::variant<RiddleSetText, Problem> ReadSetText(const fs::path& dir) {
    std::error_code ec;
    const fs::path file = dir / fs::path(kRiddleSetFileName);
    if (!fs::is_directory(dir, ec)) return Problem{Kind::NoFolder, Utf8Path(dir)};
    if (!fs::exists(file, ec)) return Problem{Kind::NoSet, Utf8Path(dir)};
    std::string error;
    const auto bytes = ReadWholeFile(file, error);
    if (!bytes) return Problem{Kind::UnreadableFile, Utf8Path(file), 0, error};
    auto parsed = ParseRiddleSet(*bytes);
    if (const auto* fault = std::get_if<RiddleSetTextError>(&parsed)) {
        // The message names riddles.txt and the line itself; here the file is named with its
        // folder, so only the words after them are kept.
        std::string words = RiddleSetTextErrorMessage(*fault);
        if (const std::size_t colon = words.find(": "); colon != std::string::npos)
            words.erase(0, colon + 2);
        return Problem{Kind::BadRiddlesText, Utf8Path(file), fault->line, words};
    }
    return std::get<RiddleSetText>(std::move(parsed));
}

SetCheck CheckSet(const fs::path& dir) {
    SetCheck check;
    auto text = ReadSetText(dir);
    if (auto* problem = std::get_if<Problem>(&text)) {
        check.problems.push_back(*problem);
        if (problem->kind == Kind::NoFolder) return check;
    } else {
        check.text = std::get<RiddleSetText>(std::move(text));
    }
    std::error_code ec;
    const fs::path keywords = dir / fs::path(kKeywordFileName);
    if (fs::exists(keywords, ec))
        check.problems.push_back({Kind::KeywordsInSet, Utf8Path(keywords)});
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const fs::path file = dir / SetPictureName(stage);
        if (!fs::exists(file, ec)) {
            check.problems.push_back({Kind::MissingSetPicture, Utf8Path(file)});
            continue;
        }
        std::string error;
        const auto bytes = ReadWholeFile(file, error);
        if (!bytes) {
            check.problems.push_back({Kind::UnreadableFile, Utf8Path(file), 0, error});
            continue;
        }
        const auto decoded = DecodeSetPicture(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (const auto* fault = std::get_if<PictureError>(&decoded)) {
            check.problems.push_back({fault->kind == PictureError::Kind::NotJpegOrPng
                                          ? Kind::NotAPicture
                                          : Kind::BrokenPicture,
                                      Utf8Path(file), 0, fault->detail});
            continue;
        }
        check.sizes[stage - 1] = std::get<PictureSize>(decoded);
    }
    return check;
}

namespace {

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

std::string SheetPage(const fs::path& dir, const RiddleSetText& text) {
    const std::string name = HtmlEscaped(text.name);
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
        std::string error;
        const auto bytes = ReadWholeFile(dir / SetPictureName(stage), error);
        const std::string data =
            bytes ? Base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                     bytes->size()))
                  : std::string();
        page += "<figure>\n<figcaption>" + HtmlEscaped(StageHeading(stage)) +
                "</figcaption>\n"
                "<img src=\"data:image/jpeg;base64," +
                data + "\" alt=\"" + SetPictureName(stage) + "\">\n</figure>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace erudion::riddles
