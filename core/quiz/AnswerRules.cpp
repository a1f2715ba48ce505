/*
 * Brings a text to the form in which answers are compared, and puts the rules in force into words.
 * Each rule is a pass over the whole UTF-8 text that builds a new string for the next pass, and no
 * state is kept between calls.
 */
#include "core/quiz/AnswerRules.h"

#include "sys/CaseFold.h"

namespace erudion {

namespace {

constexpr std::string_view kYoSmall = "ё", kYoCapital = "Ё";
constexpr std::string_view kYeSmall = "е", kYeCapital = "Е";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// Steps byte by byte, yet matches only whole letters: no UTF-8 character's bytes begin inside
// another's. Case is kept, so "Ё" becomes "Е", not "е".
std::string WithoutYo(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (rest.substr(0, kYoSmall.size()) == kYoSmall) {
            out += kYeSmall;
            i += kYoSmall.size();
        } else if (rest.substr(0, kYoCapital.size()) == kYoCapital) {
            out += kYeCapital;
            i += kYoCapital.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The length of the space at the start of `text` (a space, a tab, a no-break space), or 0.
std::size_t SpaceAt(std::string_view text) {
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) return 1;
    if (text.substr(0, kNoBreakSpace.size()) == kNoBreakSpace) return kNoBreakSpace.size();
    return 0;
}

// A run of spaces is only remembered, and written as one space when another character follows. So
// " a  b " gives "a b", and a text of spaces alone gives an empty one, which AnswerCheck::Check
// refuses for a set's stage.
std::string WithSingleSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool spaceBefore = false;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = SpaceAt(text.substr(i))) {
            spaceBefore = true;
            i += n;
            continue;
        }
        if (spaceBefore && !out.empty()) out += ' ';
        spaceBefore = false;
        out += text[i++];
    }
    return out;
}

}  // namespace

// Keywords' digests are made from text under these same rules, so a change in the result here
// would make existing riddle sets refuse right answers.
std::string ApplyAnswerRules(const AnswerRules& rules, std::string_view text) {
    std::string out = rules.anyCase ? FoldCase(text) : std::string(text);
    if (rules.yo) out = WithoutYo(out);
    if (rules.spaces) out = WithSingleSpaces(out);
    return out;
}

std::string AnswerRulesText(const AnswerRules& rules) {
    std::string text;
    const auto add = [&text](std::string_view rule) {
        if (!text.empty()) text += ", ";
        text += rule;
    };
    for (const AnswerRuleName& name : kAnswerRuleNames)
        if (rules.*name.rule) add(name.text);
    return text;
}

}  // namespace erudion
