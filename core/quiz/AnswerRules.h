#pragma once
// A riddle set's answer rules, which its teacher chose when making it: what a typed answer may
// differ in from the keyword and still pass. Each rule is applied to the keyword before its
// digest is made (erudion-riddles make) and to the typed answer before it is checked, so the
// two meet in the same text and the keyword is never kept in the clear. In the order applied:
//
//   anyCase  letters in either case match: each character's simple lower case, which for
//            Russian and Latin letters is Unicode's simple case folding (sys/CaseFold.h):
//            "МОСКВА", "москва", "Москва" are one answer;
//   yo       ё matches е, Ё matches Е ("Пётр" and "Петр" are one answer);
//   spaces   a space, a tab and a no-break space (U+00A0) count as a space; those at the ends
//            are ignored and each run of them inside counts as one space (" Лев  Толстой " is
//            "Лев Толстой"). No other character counts as a space: an em space or a narrow
//            no-break space stays what it is.
//
// Without a rule the answer must be the keyword byte for byte, as in the built-in riddles.
#include <string>
#include <string_view>

namespace erudion {

struct AnswerRules {
    bool anyCase = false;
    bool yo = false;
    bool spaces = false;
    bool Any() const { return anyCase || yo || spaces; }
    bool operator==(const AnswerRules&) const = default;
};

// `text` with the rules applied, in the order above.
std::string ApplyAnswerRules(const AnswerRules& rules, std::string_view text);

// How the registration screen and the riddle tool name the rules in force, in Russian: "любой
// регистр, ё = е, пробелы не в счёт" (those that are), empty for none.
std::string AnswerRulesText(const AnswerRules& rules);

// The rules in the order they are applied, each with its name for people (as above) and its
// word in riddles.txt and in the riddle tool's options ("--any-case").
struct AnswerRuleName {
    bool AnswerRules::*rule;
    std::string_view text;
    std::string_view word;
};
inline constexpr AnswerRuleName kAnswerRuleNames[] = {
    {&AnswerRules::anyCase, "любой регистр", "any-case"},
    {&AnswerRules::yo, "ё = е", "yo"},
    {&AnswerRules::spaces, "пробелы не в счёт", "spaces"},
};

}  // namespace erudion
