// riddles.txt: what the riddle tool writes the quiz reads back, and each way a file can be wrong
// is refused with the line that is wrong. The set's layout: its pictures' names, and the keyword
// list known in any letter case.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/formats/RiddleSet.h"

namespace erudion {
namespace {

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
    EXPECT_TRUE(SlowDigestMatches(std::get<RiddleSetText>(read).keywords[6], "слово 7"));

    // A file whose line ends were changed to LF by an editor or a copy reads the same.
    std::string lf = text;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    const auto readLf = ParseRiddleSet(lf);
    ASSERT_TRUE(std::holds_alternative<RiddleSetText>(readLf));
    EXPECT_EQ(std::get<RiddleSetText>(readLf), set);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct Broken {
    const char* name;
    std::function<std::string(std::string)> edit;
    RiddleSetTextError error;
};
void PrintTo(const Broken& row, std::ostream* out) { *out << row.name; }

class BrokenText : public testing::TestWithParam<Broken> {};

TEST_P(BrokenText, IsRefusedAtItsLine) {
    const auto read = ParseRiddleSet(GetParam().edit(FormatRiddleSet(SmallSet())));
    ASSERT_TRUE(std::holds_alternative<RiddleSetTextError>(read));
    EXPECT_EQ(std::get<RiddleSetTextError>(read), GetParam().error);
}

using Kind = RiddleSetTextError::Kind;
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenText,
    testing::Values(
        Broken{"Empty", [](std::string) { return std::string(); }, {Kind::NotASet, 1}},
        Broken{"LaterVersion",
               [](std::string t) { return Replaced(t, "riddles 1", "riddles 2"); },
               {Kind::NotASet, 1}},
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

// A stage's iteration count up to the bound is read; one more is refused at its line, with the
// count, whatever the digest (the check it would cost is never made).
struct Count {
    const char* name;
    std::uint32_t iterations;
    bool read;
};
void PrintTo(const Count& row, std::ostream* out) { *out << row.name; }

class IterationCount : public testing::TestWithParam<Count> {};

TEST_P(IterationCount, IsBounded) {
    const std::string count = std::to_string(GetParam().iterations);
    const auto read = ParseRiddleSet(
        Replaced(FormatRiddleSet(SmallSet()),
                 "stage07: pbkdf2-sha256:10:", "stage07: pbkdf2-sha256:" + count + ":"));
    if (GetParam().read) {
        ASSERT_TRUE(std::holds_alternative<RiddleSetText>(read));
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

INSTANTIATE_TEST_SUITE_P(Table, IterationCount,
                         testing::Values(Count{"WhatTheToolWrites", 85'000, true},
                                         Count{"AtTheBound", kMaxRiddleSetIterations, true},
                                         Count{"OneOver", kMaxRiddleSetIterations + 1, false},
                                         Count{"FiftyMillion", 50'000'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RiddleSetText, MessagesNameTheFileAndLine) {
    EXPECT_EQ(RiddleSetTextErrorMessage({Kind::BadStage, 7}),
              "riddles.txt, строка 7: нет или испорчена запись stage05");
    EXPECT_EQ(RiddleSetTextErrorMessage({Kind::NotASet, 1}),
              "riddles.txt, строка 1: это не описание набора загадок Эрудиона");
}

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

TEST_P(KeywordListName, IsKnownInAnyLetterCaseAndOnlyByItsWholeName) {
    EXPECT_EQ(IsKeywordListName(GetParam().name), GetParam().isTheList);
}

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
