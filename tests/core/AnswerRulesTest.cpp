// A riddle set's answer rules and its stages' several answers, as the quiz checks a typed
// answer: a table of keywords and answers under each rule and their combinations, each keyword
// digested the way the riddle tool digests it (the rules applied first); what counts as a space;
// a stage's answers each passing it and no other; the master answer untouched by the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/quiz/AnswerCheck.h"
#include "core/quiz/AnswerRules.h"

namespace erudion {
namespace {

// One low count serves both the stages' main digests and the further ones. It is kept small
// because a single test derives dozens of digests, and a further answer's digest matches only when
// made with the same count and salt as the stage's main one.
constexpr std::uint32_t kIterations = 10;

// The rule sets under test. A field left out of the braces is false, so kYo folds ё and leaves
// case and spaces alone.
constexpr AnswerRules kNone{};
constexpr AnswerRules kCase{.anyCase = true};
constexpr AnswerRules kYo{.yo = true};
constexpr AnswerRules kSpaces{.spaces = true};
constexpr AnswerRules kCaseYo{.anyCase = true, .yo = true};
constexpr AnswerRules kAll{.anyCase = true, .yo = true, .spaces = true};

// A set whose stage `stage` accepts `answers`, made as the riddle tool makes it, and the other
// stages something else.
AnswerCheck SetCheck(const AnswerRules& rules, int stage, const std::vector<std::string>& answers) {
    std::array<SlowDigest, kStageCount> keywords;
    std::array<std::vector<SlowDigestBytes>, kStageCount> more;
    // The fillers go through the rules as well, so that "другое 9" still passes stage 9 when the
    // rules are in force.
    for (int k = 1; k <= kStageCount; ++k)
        keywords[k - 1] =
            MakeSlowDigest(ApplyAnswerRules(rules, "другое " + std::to_string(k)), kIterations);
    // This replaces the filler and must come before the loop below, which borrows the salt of this
    // digest.
    keywords[stage - 1] = MakeSlowDigest(ApplyAnswerRules(rules, answers[0]), kIterations);
    // Starts at 1 because answers[0] is already the main digest. With the salt shared, one
    // derivation of the typed text can be compared with every answer of the stage.
    for (std::size_t i = 1; i < answers.size(); ++i)
        more[stage - 1].push_back(SlowDigestWithSalt(ApplyAnswerRules(rules, answers[i]),
                                                     keywords[stage - 1].salt, kIterations)
                                      .digest);
    // The master answer is handed over as written, with no rules applied to it.
    AnswerCheck check{std::optional<std::string>("ключ организатора")};
    check.UseKeywords(keywords);
    check.UseAnswerRules(rules, more);
    return check;
}

struct RuleCase {
    const char* name;
    AnswerRules rules;
    // The keyword as the organiser wrote it, before the rules. SetCheck applies them to it, so a
    // row can have the ё or the extra spaces on either side.
    const char* keyword;
    const char* typed;
    bool passes;
};
// GoogleTest finds this by argument type and prints the row's name in a failure.
void PrintTo(const RuleCase& row, std::ostream* out) { *out << row.name; }

// The table's tests are registered as Table/Rules, so the plain TEST(Rules, ...) cases below form
// a suite of their own.
class Rules : public testing::TestWithParam<RuleCase> {};

TEST_P(Rules, DecideWhetherTheAnswerPasses) {
    const RuleCase& row = GetParam();
    const AnswerCheck check = SetCheck(row.rules, 5, {row.keyword});
    EXPECT_EQ(check.Accepts(5, row.typed), row.passes);
    // Stage 6 holds the filler "другое 6", which no row types, so a pass here would mean the stage
    // number is ignored.
    EXPECT_FALSE(check.Accepts(6, row.typed)) << "passed another stage";
}

// In AllThree, " петр \t ПЕРВЫЙ" with a no-break space behind it loses both ends, has its inner
// run made one space and its case folded, and so meets "Пётр Первый" with ё read as е.
// SpacesOnlyIsEmpty shows another rule: keyword and answer both shrink to nothing, and the answer
// is still refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Rules,
    testing::Values(
        // Without rules: byte for byte, as the built-in riddles.
        RuleCase{"NoRulesExact", kNone, "Пётр Первый", "Пётр Первый", true},
        RuleCase{"NoRulesOtherCase", kNone, "Москва", "москва", false},
        RuleCase{"NoRulesYe", kNone, "Пётр Первый", "Петр Первый", false},
        RuleCase{"NoRulesSpaceAtEnd", kNone, "Москва", "Москва ", false},
        // Letter case, Russian and Latin.
        RuleCase{"CaseRussianSmall", kCase, "Москва", "москва", true},
        RuleCase{"CaseRussianCapitals", kCase, "Москва", "МОСКВА", true},
        RuleCase{"CaseRussianMixed", kCase, "Москва", "мОсКвА", true},
        RuleCase{"CaseLatin", kCase, "Pythagoras", "PYTHAGORAS", true},
        RuleCase{"CaseYoCapital", kCase, "Ёлка", "ёлка", true},
        RuleCase{"CaseUkrainianAndSerbian", kCase, "Їжак Љиљана", "їжак љиљана", true},
        RuleCase{"CaseLatinIsNotCyrillic", kCase, "Cocoa", "Сосоа", false},
        RuleCase{"CaseLeavesYoAlone", kCase, "Ёлка", "елка", false},
        RuleCase{"CaseLeavesSpacesAlone", kCase, "Москва", "москва ", false},
        // ё and е.
        RuleCase{"YoSmall", kYo, "Пётр Первый", "Петр Первый", true},
        RuleCase{"YoCapital", kYo, "ЁЖ", "ЕЖ", true},
        RuleCase{"YoInTheAnswer", kYo, "Петр", "Пётр", true},
        RuleCase{"YoKeepsCase", kYo, "Пётр", "пётр", false},
        RuleCase{"YoCapitalIsNotSmall", kYo, "Ёж", "еж", false},
        // Spaces: a space, a tab and a no-break space count; nothing else does.
        RuleCase{"SpacesAtTheEnds", kSpaces, "Лев Толстой", "  Лев Толстой ", true},
        RuleCase{"SpacesRunInside", kSpaces, "Лев Толстой", "Лев   Толстой", true},
        RuleCase{"SpacesInTheKeyword", kSpaces, " Лев  Толстой", "Лев Толстой", true},
        RuleCase{"SpacesTab", kSpaces, "Лев Толстой", "Лев\tТолстой", true},
        RuleCase{"SpacesTabAtTheEnd", kSpaces, "Лев Толстой", "Лев Толстой\t", true},
        RuleCase{"SpacesNoBreak", kSpaces, "Лев Толстой", "Лев\u00A0Толстой", true},
        RuleCase{"SpacesNoBreakAtTheStart", kSpaces, "Лев Толстой", "\u00A0Лев Толстой", true},
        RuleCase{"SpacesNoneIsNotOne", kSpaces, "Лев Толстой", "ЛевТолстой", false},
        RuleCase{"SpacesEmSpaceIsNoSpace", kSpaces, "Лев Толстой", "Лев\u2003Толстой", false},
        RuleCase{"SpacesNarrowNoBreakIsNoSpace", kSpaces, "Лев Толстой", "Лев Толстой\u202F",
                 false},
        RuleCase{"SpacesLeaveCaseAlone", kSpaces, "Лев Толстой", "лев толстой", false},
        RuleCase{"SpacesOnlyIsEmpty", kSpaces, " ", "   ", false},
        // Together.
        RuleCase{"CaseAndYo", kCaseYo, "Пётр Первый", "ПЕТР ПЕРВЫЙ", true},
        RuleCase{"CaseAndYoNotSpaces", kCaseYo, "Пётр Первый", "петр  первый", false},
        RuleCase{"AllThree", kAll, "Пётр Первый", " петр \t ПЕРВЫЙ\u00A0", true},
        RuleCase{"AllThreeLatin", kAll, "Magnitude 7", "MAGNITUDE  7", true},
        RuleCase{"AllThreeStillNeedTheLetters", kAll, "Пётр Первый", "Петр Второй", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rules, LeaveTheMasterAnswerAsTyped) {
    // All three rules are on, so a master answer passed through them would let the last two texts
    // below succeed.
    const AnswerCheck check = SetCheck(kAll, 3, {"Москва"});
    EXPECT_TRUE(check.Accepts(3, "ключ организатора"));
    // Stage 9 has a keyword of its own, and the master answer passes there too.
    EXPECT_TRUE(check.Accepts(9, "ключ организатора"));
    EXPECT_FALSE(check.Accepts(3, "КЛЮЧ ОРГАНИЗАТОРА"));
    EXPECT_FALSE(check.Accepts(3, " ключ организатора"));
}

TEST(Rules, AreNamedForTheScreenInTheirOrder) {
    EXPECT_EQ(AnswerRulesText(kNone), "");
    EXPECT_EQ(AnswerRulesText(kYo), "ё = е");
    EXPECT_EQ(AnswerRulesText(kAll), "любой регистр, ё = е, пробелы не в счёт");
    // With the middle rule off, the remaining names are joined by one comma and leave no gap.
    EXPECT_EQ(AnswerRulesText({.anyCase = true, .spaces = true}),
              "любой регистр, пробелы не в счёт");
}

TEST(SeveralAnswers, EachPassesItsStageAndNoneAnother) {
    // "Толстой" is part of each of the other answers, so this list also shows that whole texts are
    // compared.
    const std::vector<std::string> answers = {"Толстой", "Лев Толстой", "Л. Н. Толстой",
                                              "Лев Николаевич Толстой", "граф Толстой"};
    for (const AnswerRules& rules : {kNone, kAll}) {
        const AnswerCheck check = SetCheck(rules, 8, answers);
        for (const std::string& answer : answers) {
            EXPECT_TRUE(check.Accepts(8, answer)) << answer;
            for (int other = 1; other <= kStageCount; ++other)
                if (other != 8) {
                    EXPECT_FALSE(check.Accepts(other, answer)) << answer << other;
                }
        }
        // The words of an accepted answer in another order are a different answer, under the
        // spaces rule too.
        EXPECT_FALSE(check.Accepts(8, "Толстой Лев"));
        EXPECT_FALSE(check.Accepts(8, ""));
        // Giving stage 8 further answers leaves the other stages' own keywords working.
        EXPECT_TRUE(check.Accepts(9, "другое 9"));
    }
    // The leading spaces go and the case is folded, which leads to the second answer, "Лев
    // Толстой". Without rules the same text fails.
    EXPECT_TRUE(SetCheck(kAll, 8, answers).Accepts(8, "  ЛЕВ толстой"));
    EXPECT_FALSE(SetCheck(kNone, 8, answers).Accepts(8, "  ЛЕВ толстой"));
}

TEST(SeveralAnswers, OneDerivationTellsWhichAnswerItIs) {
    const SlowDigest first = MakeSlowDigest("один", kIterations);
    // Both reuse the salt of `first`. With salts of their own, each would need its own slow
    // derivation.
    const std::vector<SlowDigestBytes> more = {
        SlowDigestWithSalt("два", first.salt, kIterations).digest,
        SlowDigestWithSalt("три", first.salt, kIterations).digest};
    // Index 0 stands for the main digest, and more[i] is reported as i + 1.
    EXPECT_EQ(SlowDigestMatchIndex(first, more, "один"), 0u);
    EXPECT_EQ(SlowDigestMatchIndex(first, more, "два"), 1u);
    EXPECT_EQ(SlowDigestMatchIndex(first, more, "три"), 2u);
    EXPECT_EQ(SlowDigestMatchIndex(first, more, "четыре"), std::nullopt);
    // With no further digests the same word matches nothing, so the result depends on the list
    // passed in.
    EXPECT_EQ(SlowDigestMatchIndex(first, {}, "два"), std::nullopt);
}

}  // namespace
}  // namespace erudion
