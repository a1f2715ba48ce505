#include "core/formats/RiddleSet.h"

#include <cstdio>
#include <vector>

#include "core/text/Ascii.h"

namespace erudion {

namespace {

std::string StageKey(int stage) {
    char key[32];
    std::snprintf(key, sizeof key, "stage%02d: ", stage);
    return key;
}

// "stage05": the stage's key without ": ".
std::string StageName(int stage) {
    std::string key = StageKey(stage);
    key.resize(key.size() - 2);
    return key;
}

}  // namespace

std::string RiddlePictureName(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%02d.jpg", stage);
    return name;
}

bool IsKeywordListName(std::string_view name) {
    return EqualIgnoringAsciiCase(name, kKeywordListName);
}

std::vector<std::string_view> TextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string FormatRiddleSet(const RiddleSetText& set) {
    std::string text = std::string(kRiddleSetFirstLine) + "\r\n";
    text += "name: " + set.name + "\r\n";
    for (int stage = 1; stage <= kStageCount; ++stage)
        text += StageKey(stage) + FormatSlowDigest(set.keywords[stage - 1]) + "\r\n";
    return text;
}

std::variant<RiddleSetText, RiddleSetTextError> ParseRiddleSet(std::string_view text) {
    using Kind = RiddleSetTextError::Kind;
    const std::vector<std::string_view> lines = TextLines(text);
    if (lines.empty() || lines[0] != kRiddleSetFirstLine)
        return RiddleSetTextError{Kind::NotASet, 1};
    RiddleSetText set;
    constexpr std::string_view kName = "name: ";
    if (lines.size() < 2 || lines[1].substr(0, kName.size()) != kName ||
        lines[1].size() == kName.size() || lines[1].find('\r') != std::string_view::npos)
        return RiddleSetTextError{Kind::BadName, 2};
    set.name = std::string(lines[1].substr(kName.size()));
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const int line = stage + 2;
        if (lines.size() < static_cast<std::size_t>(line))
            return RiddleSetTextError{Kind::BadStage, line};
        const std::string key = StageKey(stage);
        const std::string_view row = lines[line - 1];
        if (row.substr(0, key.size()) != key) return RiddleSetTextError{Kind::BadStage, line};
        const auto digest = ParseSlowDigest(row.substr(key.size()));
        if (!digest) return RiddleSetTextError{Kind::BadStage, line};
        if (digest->iterations > kMaxRiddleSetIterations)
            return RiddleSetTextError{Kind::TooManyIterations, line, digest->iterations};
        set.keywords[stage - 1] = *digest;
    }
    if (lines.size() > static_cast<std::size_t>(kStageCount + 2))
        return RiddleSetTextError{Kind::ExtraText, kStageCount + 3};
    return set;
}

std::string RiddleSetTextErrorMessage(const RiddleSetTextError& error) {
    using Kind = RiddleSetTextError::Kind;
    std::string where = std::string(kRiddleSetFileName);
    if (error.line > 0) where += ", строка " + std::to_string(error.line);
    switch (error.kind) {
        case Kind::NotASet:
            return where + ": это не описание набора загадок Эрудиона";
        case Kind::BadName:
            return where + ": нет названия набора (\"name: ...\")";
        case Kind::BadStage:
            return where + ": нет или испорчена запись " + StageName(error.line - 2);
        case Kind::TooManyIterations:
            return where + ": запись " + StageName(error.line - 2) + " вычислена за " +
                   std::to_string(error.iterations) + " повторений, больше допустимых " +
                   std::to_string(kMaxRiddleSetIterations);
        case Kind::ExtraText:
            return where + ": лишний текст после записи stage20";
    }
    return where;
}

}  // namespace erudion
