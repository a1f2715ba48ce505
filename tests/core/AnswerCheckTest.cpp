/*
 * Checks that an answer passes a stage only when it matches that stage's keyword or the master
 * answer exactly, with no trimming, case folding or look-alike matching. Table rows run through
 * two parameterised suites, one expecting acceptance and one refusal, against a shared checker
 * that holds the default master answer. The remaining tests walk kStageTable itself, or build
 * their own checkers with a different master answer, with none, or with one taken from the
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/quiz/AnswerCheck.h"
#include "core/quiz/StageTable.h"

namespace erudion {
namespace {

struct Answer {
    const char* name;
    int stage;
    const char* typed;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const Answer& row, std::ostream* out) { *out << row.name; }

// Built from the constant and not from the environment, so the table rows give the same result
// whatever the variable holds. The rows spell the master answer out, so they must change along
// with kDefaultMasterAnswer.
const AnswerCheck kDefault{std::string(kDefaultMasterAnswer)};

// Two fixtures over one row type: the suite a row is listed in decides whether it must pass or
// fail.
class Accepted : public testing::TestWithParam<Answer> {};
class Rejected : public testing::TestWithParam<Answer> {};

TEST_P(Accepted, PassesTheStage) {
    EXPECT_TRUE(kDefault.Accepts(GetParam().stage, GetParam().typed));
}

TEST_P(Rejected, LeavesTheStage) {
    EXPECT_FALSE(kDefault.Accepts(GetParam().stage, GetParam().typed));
}

// GoogleTest puts this into the test's name, so row names must be unique within a suite and hold
// only letters, digits and underscores.
auto Name = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Table, Accepted,
                         testing::Values(Answer{"TwoWordsOneSpace", 1, "графический редактор"},
                                         Answer{"CapitalisedName", 4, "Коморские острова"},
                                         Answer{"DigitsAlone", 16, "2458"},
                                         Answer{"Number", 12, "14"},
                                         Answer{"CommasWithoutSpaces", 14, "14,11,9,6,5,3,2"},
                                         Answer{"LongDigitRun", 15, "12659381114132710"},
                                         Answer{"Formula", 20, "notAorBandD->notC"},
                                         Answer{"MasterOnFirstStage", 1, "r4837v"},
                                         Answer{"MasterOnLastStage", 20, "r4837v"}),
                         Name);

// Many rows spoil a good answer in a single way: "Prefix" drops the final 0 of stage 15's number,
// and "OtherStagesKeyword" gives stage 14 the "14" that passes stage 12.
INSTANTIATE_TEST_SUITE_P(
    Table, Rejected,
    testing::Values(
        Answer{"Empty", 1, ""}, Answer{"EmptyOnNumberStage", 17, ""},
        Answer{"CapitalFirstLetter", 1, "Графический редактор"},
        Answer{"TrailingSpace", 1, "графический редактор "}, Answer{"LeadingSpace", 2, " 46"},
        Answer{"DoubledSpace", 1, "графический  редактор"},
        Answer{"LowerCaseName", 4, "коморские острова"}, Answer{"DigitsWithCommas", 16, "2,4,5,8"},
        Answer{"OtherStagesKeyword", 14, "14"}, Answer{"SpacesAfterCommas", 11, "4, 8, 10"},
        Answer{"Prefix", 15, "1265938111413271"},
        // "а", "е", "о", "р", "с" written with Latin look-alikes.
        Answer{"LatinLookAlikes", 18, "пpинтep"},
        Answer{"CyrillicLookAlikeInFormula", 20, "notАorBandD->notC"},
        Answer{"FormulaWithSpaces", 20, "notA or BandD->notC"},
        Answer{"MasterUpperCase", 3, "R4837V"}, Answer{"MasterWithSpace", 3, "r4837v "}),
    Name);

TEST(MasterAnswer, EveryStageTakesIt) {
    for (const StageRow& row : kStageTable) EXPECT_TRUE(kDefault.Accepts(row.stage, "r4837v"));
}

// An empty master answer must not turn empty input into a pass, while the stages' own keywords go
// on working.
TEST(MasterAnswer, EmptyMeansNone) {
    const AnswerCheck none{std::string()};
    EXPECT_FALSE(none.HasMasterAnswer());
    for (const StageRow& row : kStageTable) {
        EXPECT_FALSE(none.Accepts(row.stage, ""));
        EXPECT_FALSE(none.Accepts(row.stage, "r4837v"));
        EXPECT_TRUE(none.Accepts(row.stage, row.keyword));
    }
}

// setenv, or unsetenv for nullptr; false where the C run-time cannot hold the value: Windows'
// removes a variable set to the empty text (the Windows program reads the environment itself).
bool SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    if (value && *value == '\0') return false;
    return _putenv_s(name, value ? value : "") == 0;
#else
    return value ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
#endif
}

TEST(MasterAnswer, ReadFromTheEnvironment) {
    struct Case {
        const char* value;  // nullptr: unset
        const char* passes;
        const char* fails;
    };
    // All tried on stage 2: unset falls back to the default master answer, a set value replaces
    // the default, and an empty one leaves only the stage's keyword, "46".
    for (const Case& c :
         {Case{nullptr, "r4837v", ""}, Case{"сова", "сова", "r4837v"}, Case{"", "46", ""}}) {
        if (!SetVariable(kMasterAnswerVariable, c.value)) continue;
        const AnswerCheck check = AnswerCheck::FromEnvironment();
        EXPECT_TRUE(check.Accepts(2, c.passes)) << (c.value ? c.value : "unset");
        EXPECT_FALSE(check.Accepts(2, c.fails)) << (c.value ? c.value : "unset");
    }
    // The environment belongs to the whole process, so the last case's value must not reach tests
    // that run later.
    SetVariable(kMasterAnswerVariable, nullptr);
}

TEST(Stages, HeadingsAndNextValuesMatchTheTable) {
    for (const StageRow& row : kStageTable) {
        EXPECT_EQ(StageHeading(row.stage), row.heading);
        EXPECT_EQ(StageNext(row.stage), row.next);
    }
}

// The expectation compares keywords, not stage numbers, so two stages sharing a keyword would each
// accept it. Stages 0 and 21 fall just outside the range and must be refused.
TEST(AnswerCheck, EachKeywordPassesOnlyItsOwnStage) {
    const AnswerCheck none{std::nullopt};
    for (const StageRow& row : kStageTable)
        for (const StageRow& other : kStageTable)
            EXPECT_EQ(none.Accepts(other.stage, row.keyword), row.keyword == other.keyword)
                << row.stage << " on " << other.stage;
    EXPECT_FALSE(none.Accepts(0, ""));
    EXPECT_FALSE(none.Accepts(21, "r4837v"));
}

}  // namespace
}  // namespace erudion
