/*
 * Writes a riddle set's description as text and reads it back, and makes the digests that tell
 * which answer rules a typed answer relied on. FormatRiddleSet and ParseRiddleSet share StageKey,
 * CheckKey and the order of kAnswerRuleNames, so a change to one side of the form needs the same
 * change to the other. The reader goes line by line and stops at the first error with its kind and
 * line number, from which RiddleSetTextErrorMessage finds the record's name. MakeRuleChecks lays
 * out a stage's checks in the order by which RulesNeeded finds them.
 */
#include "core/formats/RiddleSet.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "core/text/Ascii.h"

namespace erudion {

namespace {

std::string StageKey(int stage) {
    char key[32];
    std::snprintf(key, sizeof key, "stage%02d: ", stage);
    return key;
}

// The key of stage k's rule checks (the second version with rules, after stage20).
std::string CheckKey(int stage) {
    char key[32];
    std::snprintf(key, sizeof key, "check%02d: ", stage);
    return key;
}

// The name of the record on line `line`, without ": ": "stage05", or "check05" after them.
std::string RecordName(int line) {
    const int record = line - 2;
    std::string key = record <= kStageCount ? StageKey(record) : CheckKey(record - kStageCount);
    key.resize(key.size() - 2);
    return key;
}

// The number of checks each answer has. It must count the same rules as kAnswerRuleNames lists,
// since the checks are made by going through that list but counted and indexed with this sum.
std::size_t RuleCount(const AnswerRules& rules) {
    return std::size_t(rules.anyCase) + std::size_t(rules.yo) + std::size_t(rules.spaces);
}

// The rules a second version's first line names; nothing for a name unknown, repeated or out
// of order.
std::optional<AnswerRules> RulesOfFirstLine(std::string_view words) {
    AnswerRules rules;
    std::size_t next = 0;  // the first of kAnswerRuleNames that may still come
    while (!words.empty()) {
        if (words[0] != ' ') return std::nullopt;
        words.remove_prefix(1);
        const std::string_view word = words.substr(0, words.find(' '));
        words.remove_prefix(word.size());
        while (next < std::size(kAnswerRuleNames) && kAnswerRuleNames[next].word != word) ++next;
        // `next` only moves forward, so a name repeated or out of order runs it off the end. For "
        // any-case spaces" it goes from 0 to 1, skips yo and ends at 3; for " spaces yo" it is
        // already 3 when yo is looked for.
        if (next == std::size(kAnswerRuleNames)) return std::nullopt;
        rules.*kAnswerRuleNames[next++].rule = true;
    }
    return rules;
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

// The views point into `text`, which must outlive them. Only one CR is dropped from a line's end,
// so "a\r\r\n" keeps a CR.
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

// With rules in force the caller must have filled ruleChecks as MakeRuleChecks makes them: they
// are written as they stand, and ParseRiddleSet refuses a line holding the wrong number.
std::string FormatRiddleSet(const RiddleSetText& set) {
    bool secondVersion = set.rules.Any();
    for (const auto& more : set.moreKeywords) secondVersion = secondVersion || !more.empty();
    std::string text;
    if (secondVersion) {
        text = kRiddleSetFirstLineWithRules;
        for (const AnswerRuleName& name : kAnswerRuleNames)
            if (set.rules.*name.rule) text += " " + std::string(name.word);
    } else {
        text = kRiddleSetFirstLine;
    }
    text += "\r\n";
    text += "name: " + set.name + "\r\n";
    for (int stage = 1; stage <= kStageCount; ++stage) {
        text += StageKey(stage) + FormatSlowDigest(set.keywords[stage - 1]);
        for (const SlowDigestBytes& more : set.moreKeywords[stage - 1]) text += " " + HexText(more);
        text += "\r\n";
    }
    if (set.rules.Any())
        for (int stage = 1; stage <= kStageCount; ++stage) {
            std::string row;
            for (const SlowDigest& check : set.ruleChecks[stage - 1])
                row += (row.empty() ? "" : " ") + FormatSlowDigest(check);
            text += CheckKey(stage) + row + "\r\n";
        }
    return text;
}

std::variant<RiddleSetText, RiddleSetTextError> ParseRiddleSet(std::string_view text) {
    using Kind = RiddleSetTextError::Kind;
    const std::vector<std::string_view> lines = TextLines(text);
    if (lines.empty()) return RiddleSetTextError{Kind::NotASet, 1};
    RiddleSetText set;
    const std::string_view first = lines[0];
    // The character after the prefix must be a space or nothing, so that "erudion-riddles 20" is
    // not read as version 2.
    const bool secondVersion =
        first.substr(0, kRiddleSetFirstLineWithRules.size()) == kRiddleSetFirstLineWithRules &&
        (first.size() == kRiddleSetFirstLineWithRules.size() ||
         first[kRiddleSetFirstLineWithRules.size()] == ' ');
    if (secondVersion) {
        const auto rules = RulesOfFirstLine(first.substr(kRiddleSetFirstLineWithRules.size()));
        if (!rules) return RiddleSetTextError{Kind::BadRules, 1};
        set.rules = *rules;
    } else if (first != kRiddleSetFirstLine) {
        return RiddleSetTextError{Kind::NotASet, 1};
    }
    constexpr std::string_view kName = "name: ";
    // TextLines has taken one CR off the end, so a CR still here belongs to the name, which has to
    // be one line.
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
        std::string_view digests = row.substr(key.size());
        // The second version's further answers, after the first digest.
        const std::size_t space = secondVersion ? digests.find(' ') : std::string_view::npos;
        const auto digest = ParseSlowDigest(digests.substr(0, space));
        if (!digest) return RiddleSetTextError{Kind::BadStage, line};
        if (space != std::string_view::npos)
            digests.remove_prefix(space);
        else
            digests = {};
        // At each turn `digests` is empty or begins with a space. A doubled or trailing space
        // gives an empty `hex`, which the size test refuses.
        while (!digests.empty()) {
            digests.remove_prefix(1);
            const std::string_view hex = digests.substr(0, digests.find(' '));
            digests.remove_prefix(hex.size());
            const auto bytes = HexBytes(hex);
            if (!bytes || bytes->size() != SlowDigestBytes{}.size())
                return RiddleSetTextError{Kind::BadStage, line};
            SlowDigestBytes& more = set.moreKeywords[stage - 1].emplace_back();
            std::copy(bytes->begin(), bytes->end(), more.begin());
        }
        // The count comes from the file and sets the cost of each later check, so it is refused
        // while reading, before anything is derived with it.
        if (digest->iterations > kMaxRiddleSetIterations)
            return RiddleSetTextError{Kind::TooManyIterations, line, digest->iterations};
        set.keywords[stage - 1] = *digest;
    }
    // 22 with 20 stages, and 42 once the check lines are added below. An empty line after that is
    // extra text too.
    int lastLine = kStageCount + 2;
    if (set.rules.Any()) {
        for (int stage = 1; stage <= kStageCount; ++stage) {
            const int line = kStageCount + 2 + stage;
            if (lines.size() < static_cast<std::size_t>(line))
                return RiddleSetTextError{Kind::BadStage, line};
            const std::string key = CheckKey(stage);
            std::string_view row = lines[line - 1];
            if (row.substr(0, key.size()) != key) return RiddleSetTextError{Kind::BadStage, line};
            row.remove_prefix(key.size());
            std::vector<SlowDigest>& checks = set.ruleChecks[stage - 1];
            for (;;) {
                const std::size_t space = row.find(' ');
                const auto check = ParseSlowDigest(row.substr(0, space));
                if (!check) return RiddleSetTextError{Kind::BadStage, line};
                if (check->iterations > kMaxRiddleSetIterations)
                    return RiddleSetTextError{Kind::TooManyIterations, line, check->iterations};
                checks.push_back(*check);
                if (space == std::string_view::npos) break;
                row.remove_prefix(space + 1);
            }
            // One check per answer and rule: three answers under two rules need (1 + 2) * 2 = 6.
            // RulesNeeded goes by position, so a missing check would make it compare against
            // another answer's or rule's.
            if (checks.size() != (1 + set.moreKeywords[stage - 1].size()) * RuleCount(set.rules))
                return RiddleSetTextError{Kind::BadStage, line};
        }
        lastLine += kStageCount;
    }
    if (lines.size() > static_cast<std::size_t>(lastLine))
        return RiddleSetTextError{Kind::ExtraText, lastLine + 1};
    return set;
}

// `answers` must come without the rules applied, or leaving one out here could make no difference.
// Two answers under any-case and spaces give four checks: the first answer without any-case, then
// without spaces, then the second likewise.
std::vector<SlowDigest> MakeRuleChecks(const AnswerRules& rules,
                                       const std::vector<std::string>& answers,
                                       std::uint32_t iterations) {
    std::vector<SlowDigest> checks;
    for (const std::string& answer : answers)
        for (const AnswerRuleName& name : kAnswerRuleNames) {
            if (!(rules.*name.rule)) continue;
            AnswerRules without = rules;
            without.*name.rule = false;
            checks.push_back(MakeSlowDigest(ApplyAnswerRules(without, answer), iterations));
        }
    return checks;
}

std::vector<std::string_view> RulesNeeded(const RiddleSetText& set, int stage, std::size_t answer,
                                          std::string_view typed) {
    std::vector<std::string_view> needed;
    const std::vector<SlowDigest>& checks = set.ruleChecks[stage - 1];
    // Skips the checks of the answers before this one: for answer 1 under two rules, `at` starts
    // at 2.
    std::size_t at = answer * RuleCount(set.rules);
    for (const AnswerRuleName& name : kAnswerRuleNames) {
        if (!(set.rules.*name.rule)) continue;
        AnswerRules without = set.rules;
        without.*name.rule = false;
        // A match means the answer passes with this rule left out, so the rule was not needed. The
        // bound is tested first; a rule whose check is absent counts as needed.
        if (at >= checks.size() || !SlowDigestMatches(checks[at], ApplyAnswerRules(without, typed)))
            needed.push_back(name.text);
        ++at;
    }
    return needed;
}

std::string RiddleSetTextErrorMessage(const RiddleSetTextError& error) {
    using Kind = RiddleSetTextError::Kind;
    std::string where = std::string(kRiddleSetFileName);
    if (error.line > 0) where += ", строка " + std::to_string(error.line);
    switch (error.kind) {
        case Kind::NotASet:
            return where + ": это не описание набора загадок Эрудиона";
        case Kind::BadRules:
            return where +
                   ": неизвестные правила ответов (набор сделан более новой версией "
                   "Эрудиона?)";
        case Kind::BadName:
            return where + ": нет названия набора (\"name: ...\")";
        case Kind::BadStage:
            return where + ": нет или испорчена запись " + RecordName(error.line);
        case Kind::TooManyIterations:
            return where + ": запись " + RecordName(error.line) + " вычислена за " +
                   std::to_string(error.iterations) + " повторений, больше допустимых " +
                   std::to_string(kMaxRiddleSetIterations);
        case Kind::ExtraText:
            // The line before the extra one holds the last record: 23 - 1 = 22 gives stage20, 43 -
            // 1 = 42 gives check20.
            return where + ": лишний текст после записи " + RecordName(error.line - 1);
    }
    return where;
}

}  // namespace erudion
