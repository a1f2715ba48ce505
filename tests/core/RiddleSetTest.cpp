// riddles.txt: what the riddle tool writes the quiz reads back, and each way a file can be wrong
// is refused with the line that is wrong. The set's layout: its pictures' names, and the keyword
// list known in any letter case.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/formats/RiddleSet.h"

namespace erudion {
namespace {

// A set of the first version: no rules and one answer a stage. Stage k has the keyword "слово k"
// at index k - 1. The ten iterations show in the text as "pbkdf2-sha256:10:", which tests below
// search for when they edit a line.
RiddleSetText SmallSet() {
    RiddleSetText set;
    set.name = "Весна 2027, 7-е классы";
    for (int stage = 1; stage <= kStageCount; ++stage)
        set.keywords[stage - 1] = MakeSlowDigest("слово " + std::to_string(stage), 10);
    return set;
}

TEST(RiddleSetText, WrittenFormReadsBack) {
    const RiddleSetText set = SmallSet();
    const std::string text = FormatRiddleSet(set);
    EXPECT_EQ(
        text.rfind(
            "erudion-riddles 1\r\nname: Весна 2027, 7-е классы\r\nstage01: pbkdf2-sha256:10:", 0),
        0u);
    const auto read = ParseRiddleSet(text);
    ASSERT_TRUE(std::holds_alternative<RiddleSetText>(read));
    EXPECT_EQ(std::get<RiddleSetText>(read), set);
    // Index 6 is stage 7. Beyond being equal, the digest read back still recognises its keyword.
    EXPECT_TRUE(SlowDigestMatches(std::get<RiddleSetText>(read).keywords[6], "слово 7"));

    // A file whose line ends were changed to LF by an editor or a copy reads the same.
    std::string lf = text;
    // Removes the CR of each pair and leaves the LF, until no pair is found.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    const auto readLf = ParseRiddleSet(lf);
    ASSERT_TRUE(std::holds_alternative<RiddleSetText>(readLf));
    EXPECT_EQ(std::get<RiddleSetText>(readLf), set);
}

// Changes the first occurrence and no other. When `from` is absent the text comes back unchanged,
// so an edit that no longer fits the format makes a test expecting a refusal fail, rather than
// pass unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One way to spoil a well-formed file, with the refusal it must bring.
struct Broken {
    const char* name;
    // Gets the whole text by value and may cut it in place.
    std::function<std::string(std::string)> edit;
    RiddleSetTextError error;
};
void PrintTo(const Broken& row, std::ostream* out) { *out << row.name; }

class BrokenText : public testing::TestWithParam<Broken> {};

TEST_P(BrokenText, IsRefusedAtItsLine) {
    const auto read = ParseRiddleSet(GetParam().edit(FormatRiddleSet(SmallSet())));
    ASSERT_TRUE(std::holds_alternative<RiddleSetTextError>(read));
    // Kind and line are compared together, so a refusal for the right reason at the wrong line
    // fails too.
    EXPECT_EQ(std::get<RiddleSetTextError>(read), GetParam().error);
}

using Kind = RiddleSetTextError::Kind;
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenText,
    testing::Values(
        Broken{"Empty", [](std::string) { return std::string(); }, {Kind::NotASet, 1}},
        Broken{"LaterVersion",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 3"); },
               {Kind::NotASet, 1}},
        Broken{"SecondVersionGluedToAWord",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 2yo"); },
               {Kind::NotASet, 1}},
        Broken{"UnknownRule",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 2 yo no-digits"); },
               {Kind::BadRules, 1}},
        Broken{"RulesOutOfOrder",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 2 yo any-case"); },
               {Kind::BadRules, 1}},
        Broken{"RuleTwice",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 2 yo yo"); },
               {Kind::BadRules, 1}},
        Broken{"SpaceAfterTheRules",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 2 spaces "); },
               {Kind::BadRules, 1}},
        Broken{"FirstVersionWithASecondAnswer",
               [](std::string t) {
                   return Replaced(t,
                                   "\r\nstage04: ", " " + std::string(64, 'a') + "\r\nstage04: ");
               },
               {Kind::BadStage, 5}},
        Broken{"SecondAnswerCut",
               [](std::string t) {
                   // The version is raised first, so that the refusal comes from the cut digest. A
                   // whole one has 64 hex digits, and this has 62.
                   return Replaced(Replaced(t, "riddles 1", "riddles 2"),
                                   "\r\nstage04: ", " " + std::string(62, 'a') + "\r\nstage04: ");
               },
               {Kind::BadStage, 5}},
        Broken{"TwoSpacesBeforeASecondAnswer",
               [](std::string t) {
                   // The digest is whole here, and the second space alone is the fault: answers
                   // are parted by exactly one.
                   return Replaced(Replaced(t, "riddles 1", "riddles 2"),
                                   "\r\nstage04: ", "  " + std::string(64, 'a') + "\r\nstage04: ");
               },
               {Kind::BadStage, 5}},
        Broken{"SpaceAfterTheLastAnswer",
               [](std::string t) {
                   // A space promises another answer, so one with nothing behind it is refused.
                   return Replaced(Replaced(t, "riddles 1", "riddles 2"),
                                   "\r\nstage04: ", " \r\nstage04: ");
               },
               {Kind::BadStage, 5}},
        Broken{
            "ByteOrderMark", [](std::string t) { return "\xEF\xBB\xBF" + t; }, {Kind::NotASet, 1}},
        Broken{"NoName",
               [](std::string t) { return Replaced(t, "name: Весна 2027, 7-е классы\r\n", ""); },
               {Kind::BadName, 2}},
        Broken{"EmptyName",
               [](std::string t) { return Replaced(t, "name: Весна 2027, 7-е классы", "name: "); },
               {Kind::BadName, 2}},
        Broken{"StageMissing",
               [](std::string t) {
                   // Both positions are found before the erase, which takes out the whole line
                   // with its line end.
                   const std::size_t from = t.find("stage05: "), to = t.find("stage06: ");
                   return t.erase(from, to - from);
               },
               {Kind::BadStage, 7}},
        Broken{"StagesSwapped",
               [](std::string t) { return Replaced(t, "stage02: ", "stage03: "); },
               {Kind::BadStage, 4}},
        Broken{"DigestCut",
               [](std::string t) { return t.erase(t.find("\r\nstage12: ") - 2, 2); },
               {Kind::BadStage, 13}},
        Broken{"CutShort",
               [](std::string t) { return t.substr(0, t.find("stage20: ")); },
               {Kind::BadStage, 22}},
        Broken{"TextAfterTheLastStage",
               [](std::string t) { return t + "stage21: x\r\n"; },
               {Kind::ExtraText, 23}},
        Broken{"KeywordInTheClear",
               [](std::string t) { return t + "keyword01: слово 1\r\n"; },
               {Kind::ExtraText, 23}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second version: the rules on the first line, a stage's further answers after its digest.
RiddleSetText SetWithRulesAndAnswers(const AnswerRules& rules) {
    // Stage 8, at index 7, is the one given three answers, and the other stages keep one.
    RiddleSetText set = SmallSet();
    set.rules = rules;
    // The salt comes from the stage's main digest, which SmallSet has already made. The file
    // writes it once, and the further digests follow without a salt.
    set.moreKeywords[7] = {
        SlowDigestWithSalt("второе", set.keywords[7].salt, 10).digest,
        SlowDigestWithSalt("третье", set.keywords[7].salt, 10).digest,
    };
    // Without rules there is nothing to check, and the set then carries no check lines. It is
    // still of the second version because of its further answers.
    if (rules.Any())
        for (int stage = 1; stage <= kStageCount; ++stage)
            set.ruleChecks[stage - 1] = MakeRuleChecks(
                rules,
                stage == 8 ? std::vector<std::string>{"слово 8", "второе", "третье"}
                           : std::vector<std::string>{"слово " + std::to_string(stage)},
                10);
    return set;
}

TEST(RiddleSetText, SecondVersionReadsBack) {
    // The rules are written in the fixed order any-case, yo, spaces. The last row has none, so its
    // first line ends after the 2 with no space behind it.
    for (const auto& [rules, firstLine] :
         {std::pair{AnswerRules{.anyCase = true, .yo = true, .spaces = true},
                    "erudion-riddles 2 any-case yo spaces"},
          std::pair{AnswerRules{.yo = true}, "erudion-riddles 2 yo"},
          std::pair{AnswerRules{.anyCase = true, .spaces = true},
                    "erudion-riddles 2 any-case spaces"},
          std::pair{AnswerRules{}, "erudion-riddles 2"}}) {
        SCOPED_TRACE(firstLine);
        const RiddleSetText set = SetWithRulesAndAnswers(rules);
        const std::string text = FormatRiddleSet(set);
        EXPECT_EQ(text.rfind(std::string(firstLine) + "\r\nname: ", 0), 0u);
        const std::string_view stage8 = TextLines(text)[9];
        // Each further answer is written as the bare hex of its digest, one space before it,
        // without the name, count and salt that the main digest carries.
        EXPECT_EQ(stage8, "stage08: " + FormatSlowDigest(set.keywords[7]) + " " +
                              HexText(set.moreKeywords[7][0]) + " " +
                              HexText(set.moreKeywords[7][1]));
        const auto read = ParseRiddleSet(text);
        ASSERT_TRUE(std::holds_alternative<RiddleSetText>(read));
        EXPECT_EQ(std::get<RiddleSetText>(read), set);
    }
    // Rules alone make a second version too; neither, the first.
    RiddleSetText rulesOnly = SmallSet();
    // The rule is set but no rule checks are made, which is enough here: only the first line is
    // looked at, and the text is not read back.
    rulesOnly.rules.spaces = true;
    EXPECT_EQ(FormatRiddleSet(rulesOnly).rfind("erudion-riddles 2 spaces\r\n", 0), 0u);
    EXPECT_EQ(FormatRiddleSet(SmallSet()).rfind("erudion-riddles 1\r\n", 0), 0u);
}

// With rules in force, twenty lines of rule checks follow the stages: a rule check per answer
// and rule, each line there and whole.
TEST(RiddleSetText, RuleChecksAreThereForEveryAnswerAndRule) {
    const std::string text = FormatRiddleSet(SetWithRulesAndAnswers({.yo = true, .spaces = true}));
    // Two head lines, twenty stages and twenty checks make 42, so the line end that closes the
    // file adds no empty line.
    EXPECT_EQ(TextLines(text).size(), 42u);
    EXPECT_EQ(TextLines(text)[41].substr(0, 9), "check20: ");
    // Gives the message of a refusal, or "read" when the text is accepted, so an edit that goes
    // unnoticed shows up as a plain mismatch.
    const auto error = [](const std::string& edited) {
        const auto read = ParseRiddleSet(edited);
        return std::holds_alternative<RiddleSetTextError>(read)
                   ? RiddleSetTextErrorMessage(std::get<RiddleSetTextError>(read))
                   : std::string("read");
    };
    EXPECT_EQ(error(text.substr(0, text.find("check05: "))),
              "riddles.txt, строка 27: нет или испорчена запись check05");
    // Stage 8 has three answers: six checks under two rules, not five.
    const std::size_t line8 = text.find("check08: "), end8 = text.find("\r\n", line8);
    // Takes out the text from the last space of the check08 line up to its line end. That removes
    // one whole check and leaves the line otherwise well formed, so the refusal rests on the count
    // alone.
    EXPECT_EQ(error(text.substr(0, text.rfind(' ', end8)) + text.substr(end8)),
              "riddles.txt, строка 30: нет или испорчена запись check08");
    // The extra line is named after check20 here, since with rules in force the file ends with the
    // checks and not with the stages.
    EXPECT_EQ(error(text + "check21: x\r\n"),
              "riddles.txt, строка 43: лишний текст после записи check20");
    EXPECT_EQ(error(Replaced(text, "check07: pbkdf2-sha256:10:", "check07: pbkdf2-sha256:170001:")),
              "riddles.txt, строка 29: запись check07 вычислена за 170001 повторений, больше "
              "допустимых 170000");
}

// The releases before the second version read the first line and compare it with theirs,
// kRiddleSetFirstLine, whole; any other is refused at line 1 as not a set, with their one
// message. A second version's stage lines would not read as the first's either.
TEST(RiddleSetText, AReleaseOfTheFirstVersionRefusesTheSecond) {
    for (const AnswerRules& rules : {AnswerRules{}, AnswerRules{.anyCase = true}}) {
        const std::string text = FormatRiddleSet(SetWithRulesAndAnswers(rules));
        EXPECT_NE(TextLines(text)[0], kRiddleSetFirstLine);
        EXPECT_EQ(RiddleSetTextErrorMessage({Kind::NotASet, 1}),
                  "riddles.txt, строка 1: это не описание набора загадок Эрудиона");
        const std::string asFirst =
            std::string(kRiddleSetFirstLine) + text.substr(text.find("\r\n"));
        const auto read = ParseRiddleSet(asFirst);
        ASSERT_TRUE(std::holds_alternative<RiddleSetTextError>(read));
        EXPECT_EQ(std::get<RiddleSetTextError>(read), (RiddleSetTextError{Kind::BadStage, 10}));
    }
    EXPECT_EQ(RiddleSetTextErrorMessage({Kind::BadRules, 1}),
              "riddles.txt, строка 1: неизвестные правила ответов (набор сделан более новой "
              "версией Эрудиона?)");
}

// A stage's iteration count up to the bound is read; one more is refused at its line, with the
// count, whatever the digest (the check it would cost is never made).
struct Count {
    const char* name;
    // The count written into the line of stage07.
    std::uint32_t iterations;
    // Whether the file is accepted with that count.
    bool read;
};
void PrintTo(const Count& row, std::ostream* out) { *out << row.name; }

class IterationCount : public testing::TestWithParam<Count> {};

TEST_P(IterationCount, IsBounded) {
    const std::string count = std::to_string(GetParam().iterations);
    // The digest itself stays the one made with ten iterations and no longer fits the count.
    // Reading must not mind, since it parses the digest without deriving anything.
    const auto read = ParseRiddleSet(
        Replaced(FormatRiddleSet(SmallSet()),
                 "stage07: pbkdf2-sha256:10:", "stage07: pbkdf2-sha256:" + count + ":"));
    if (GetParam().read) {
        ASSERT_TRUE(std::holds_alternative<RiddleSetText>(read));
        // The count is kept as written in the file, neither lowered nor replaced by a default.
        EXPECT_EQ(std::get<RiddleSetText>(read).keywords[6].iterations, GetParam().iterations);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<RiddleSetTextError>(read));
    const auto error = std::get<RiddleSetTextError>(read);
    EXPECT_EQ(error, (RiddleSetTextError{Kind::TooManyIterations, 9, GetParam().iterations}));
    EXPECT_EQ(RiddleSetTextErrorMessage(error),
              "riddles.txt, строка 9: запись stage07 вычислена за " + count +
                  " повторений, больше допустимых 170000");
}

// The bound is inclusive: kMaxRiddleSetIterations itself is read, and one more is refused.
INSTANTIATE_TEST_SUITE_P(Table, IterationCount,
                         testing::Values(Count{"WhatTheToolWrites", 85'000, true},
                                         Count{"AtTheBound", kMaxRiddleSetIterations, true},
                                         Count{"OneOver", kMaxRiddleSetIterations + 1, false},
                                         Count{"FiftyMillion", 50'000'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RiddleSetText, MessagesNameTheFileAndLine) {
    // The message works out the stage from the line: 7 less the two head lines is stage05. A new
    // line above the stages would shift every such name.
    EXPECT_EQ(RiddleSetTextErrorMessage({Kind::BadStage, 7}),
              "riddles.txt, строка 7: нет или испорчена запись stage05");
    EXPECT_EQ(RiddleSetTextErrorMessage({Kind::NotASet, 1}),
              "riddles.txt, строка 1: это не описание набора загадок Эрудиона");
}

// One-digit stages get a leading zero, the same two digits as in the "stage01: " lines of the
// text.
TEST(RiddleSetLayout, PicturesAreNamedByTheirStageInTwoDigits) {
    EXPECT_EQ(RiddlePictureName(1), "stage01.jpg");
    EXPECT_EQ(RiddlePictureName(9), "stage09.jpg");
    EXPECT_EQ(RiddlePictureName(kStageCount), "stage20.jpg");
}

struct ListName {
    const char* name;
    bool isTheList;
};
void PrintTo(const ListName& row, std::ostream* out) { *out << row.name; }
class KeywordListName : public testing::TestWithParam<ListName> {};

// Letter case is ignored but the name must match as a whole, so a copy such as "keywords.txt.bak"
// or "old keywords.txt" is not taken for the list.
TEST_P(KeywordListName, IsKnownInAnyLetterCaseAndOnlyByItsWholeName) {
    EXPECT_EQ(IsKeywordListName(GetParam().name), GetParam().isTheList);
}

// In the Cyrillic row the escape ends at "y" because that is not a hex digit. A letter from a to f
// in its place would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, KeywordListName,
    testing::Values(ListName{"keywords.txt", true}, ListName{"Keywords.TXT", true},
                    ListName{"KEYWORDS.txt", true}, ListName{"kEyWoRdS.TxT", true},
                    ListName{"keywords.txt.bak", false}, ListName{"keywords", false},
                    ListName{"old keywords.txt", false},
                    // A Cyrillic "е" in place of the Latin one.
                    ListName{"k\xD0\xB5ywords.txt", false}, ListName{"riddles.txt", false}));

}  // namespace
}  // namespace erudion
