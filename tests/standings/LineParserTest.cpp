// Results lines as the quiz writes them, read back into their fields; and lines that are not
// results lines, each refused with its own reason.
#include <gtest/gtest.h>

#include "quiz/Texts.h"
#include "results/ResultLine.h"
#include "standings/LineParser.h"

namespace erudion::standings {
namespace {

// A line and the fields expected from it. The same row serves both directions, since the test also
// formats the parsed fields back into Line.
struct GoodLine {
    const char* Name;
    std::string Line;
    // Has to match the line's school exactly, trailing space included, as in "школа  5 ".
    std::string School;  // from the file name
    Registration Who;
    // Stage, recorded time and finish note, in that order. A run not started is stage "0" with the
    // other two empty.
    RunState Run;
};

const std::string kEarly(kNoteEarly);
const std::string kTimeUp(kNoteTimeUp);
const std::string kDone(kStageCompleted);

// Fields are parted by two spaces, and the known school fixes where the rest is split. In "Иванов
// 8  Б  27" the school 27 comes off the end, the last two spaces left give class "Б", and names
// keep "Иванов  8". With three spaces in "Иванов   8" the extra one stays with the names. Empty
// fields keep their separators: the all-empty line begins with six spaces, two after each of
// names, class and school.
const GoodLine kGoodLines[] = {
    {"left_on_stage_12",
     "Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно",
     "27",
     {"Петров Илья, Орлова Вера", "8", "27"},
     {"12", "00:41:07", kEarly}},
    {"completed_then_hour_over",
     "Петров Илья, Орлова Вера  8  27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!",
     "27",
     {"Петров Илья, Орлова Вера", "8", "27"},
     {kDone, "00:52:30", kTimeUp}},
    {"not_started",
     "Петров Илья, Орлова Вера  8  27 - Эрудион не начат",
     "27",
     {"Петров Илья, Орлова Вера", "8", "27"},
     {"0", "", ""}},
    {"hour_over_before_start_all_empty",
     "      Этап №  Время:   Время истекло!",
     "",
     {"", "", ""},
     {"", "", kTimeUp}},
    {"empty_names",
     "  8  27  Этап №3  Время:00:05:00   досрочно",
     "27",
     {"", "8", "27"},
     {"3", "00:05:00", kEarly}},
    {"empty_class",
     "Иванов    27  Этап №3  Время:00:05:00   досрочно",
     "27",
     {"Иванов", "", "27"},
     {"3", "00:05:00", kEarly}},
    {"empty_school",
     "Иванов  8    Этап №3  Время:00:05:00   досрочно",
     "",
     {"Иванов", "8", ""},
     {"3", "00:05:00", kEarly}},
    {"not_started_empty_fields", "     - Эрудион не начат", "", {"", "", ""}, {"0", "", ""}},
    {"names_with_two_spaces_inside",
     "Петров  Илья,  Орлова  Вера  8  27 - Эрудион не начат",
     "27",
     {"Петров  Илья,  Орлова  Вера", "8", "27"},
     {"0", "", ""}},
    {"class_of_several_words",
     "Иванов  8 Б класс  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Иванов", "8 Б класс", "27"},
     {"4", "00:10:00", kEarly}},
    // The class never holds two spaces in a row: what precedes its last two spaces is names.
    {"class_with_two_spaces_splits_at_the_last",
     "Иванов  8  Б  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Иванов  8", "Б", "27"},
     {"4", "00:10:00", kEarly}},
    {"class_beginning_with_space_goes_to_names",
     "Иванов   8  27 - Эрудион не начат",
     "27",
     {"Иванов ", "8", "27"},
     {"0", "", ""}},
    {"school_with_spaces",
     "Иванов  8  лицей № 2  Этап №4  Время:00:10:00   досрочно",
     "лицей № 2",
     {"Иванов", "8", "лицей № 2"},
     {"4", "00:10:00", kEarly}},
    {"school_with_two_spaces_and_trailing_space",
     "Иванов  8  школа  5  - Эрудион не начат",
     "школа  5 ",
     {"Иванов", "8", "школа  5 "},
     {"0", "", ""}},
    {"class_equal_to_school",
     "Иванов  27  27  Этап №1  Время:00:00:00   досрочно",
     "27",
     {"Иванов", "27", "27"},
     {"1", "00:00:00", kEarly}},
    {"stage_10",
     "Иванов  9  27  Этап №10  Время:00:30:00   досрочно",
     "27",
     {"Иванов", "9", "27"},
     {"10", "00:30:00", kEarly}},
    {"stage_20",
     "Иванов  9  27  Этап №20  Время:00:59:59   досрочно",
     "27",
     {"Иванов", "9", "27"},
     {"20", "00:59:59", kEarly}},
    {"time_up_on_a_stage",
     "Иванов  9  27  Этап №17  Время:00:48:12   Время истекло!",
     "27",
     {"Иванов", "9", "27"},
     {"17", "00:48:12", kTimeUp}},
    {"completed_and_left_early",
     "Иванов  9  27  Этап №Эрудион завершен  Время:00:44:00   досрочно",
     "27",
     {"Иванов", "9", "27"},
     {kDone, "00:44:00", kEarly}},
    {"names_holding_words_of_the_pieces",
     "Этап Время:  8  27  Этап №2  Время:00:01:00   досрочно",
     "27",
     {"Этап Время:", "8", "27"},
     {"2", "00:01:00", kEarly}},
};

class ParsesLine : public testing::TestWithParam<GoodLine> {};

// Both halves of the check are needed. Names "Иванов" with class "8  Б" would format to the same
// line as names "Иванов  8" with class "Б", so a wrong split shows only in the field comparisons;
// the formatting at the end shows text that was dropped or altered.
TEST_P(ParsesLine, IntoTheFieldsThatWroteIt) {
    const GoodLine& row = GetParam();
    ParsedLine parsed = ParseResultLine(row.Line, row.School);
    // The streamed message is evaluated only when the assertion fails, so std::get<LineError> is
    // not reached while the variant holds an entry, where it would throw.
    ASSERT_TRUE(std::holds_alternative<ResultEntry>(parsed))
        << Describe(std::get<LineError>(parsed));
    const ResultEntry& entry = std::get<ResultEntry>(parsed);
    EXPECT_EQ(entry.Who.Names, row.Who.Names);
    EXPECT_EQ(entry.Who.Class, row.Who.Class);
    EXPECT_EQ(entry.Who.School, row.Who.School);
    EXPECT_EQ(entry.Run.CurrentStage, row.Run.CurrentStage);
    EXPECT_EQ(entry.Run.RecordedTime, row.Run.RecordedTime);
    EXPECT_EQ(entry.Run.FinishNote, row.Run.FinishNote);
    // The quiz, given the parsed fields, writes the very same line.
    EXPECT_EQ(FormatResultLine(entry.Who, entry.Run), row.Line);
}

// The suite name Lines is shared with RefusesLine below; the fixture's name keeps the two sets of
// tests apart.
INSTANTIATE_TEST_SUITE_P(Lines, ParsesLine, testing::ValuesIn(kGoodLines),
                         [](const auto& info) { return std::string(info.param.Name); });

// A line that must be refused, with the one reason expected for it.
struct BadLine {
    const char* Name;
    std::string Line;
    // Usually the school written in the line, so that the fault lies elsewhere; other_school and
    // school_only_a_suffix differ from it on purpose.
    std::string School;
    LineError Error;
};

// Well-formed names, class and school, so a fault in the tail added to it is the one reported.
// Being a plain pointer, it has to be wrapped in std::string before a literal can be added.
constexpr const char* kHead = "Иванов  8  27";

// The rows go through the line from its end: note, time, stage, school, class, then joined lines.
// Stage and time must be both present or both empty, so stage 12 with no time is BadTime and a
// time with no stage is BadStage. Stages run from 1 to 20 without a leading zero. School "7" does
// not match "27", because two spaces must stand before it. In "Иванов  27" nothing is left to part
// names from class once the school is taken. Joined lines end well, but their names would swallow
// the earlier line.
const BadLine kBadLines[] = {
    {"empty", "", "27", LineError::EmptyLine},
    {"cut_in_the_note", std::string(kHead) + "  Этап №12  Время:00:41:07   досроч", "27",
     LineError::NoEnding},
    {"cut_in_the_time_piece", std::string(kHead) + "  Этап №12  Вре", "27", LineError::NoEnding},
    {"cut_in_the_not_started_piece", std::string(kHead) + " - Эрудион не нач", "27",
     LineError::NoEnding},
    {"note_without_its_spaces", std::string(kHead) + "  Этап №12  Время:00:41:07досрочно", "27",
     LineError::NoEnding},
    {"space_after_the_note", std::string(kHead) + "  Этап №12  Время:00:41:07   досрочно ", "27",
     LineError::NoEnding},
    {"not_a_results_line", "Hello, world", "27", LineError::NoEnding},
    {"no_time_piece", std::string(kHead) + "  Этап №12   досрочно", "27", LineError::NoTime},
    {"time_piece_misspelt", std::string(kHead) + "  Этап №12  Время 00:41:07   досрочно", "27",
     LineError::NoTime},
    {"time_without_seconds", std::string(kHead) + "  Этап №12  Время:00:41   досрочно", "27",
     LineError::BadTime},
    {"time_with_one_digit_hour", std::string(kHead) + "  Этап №12  Время:0:41:07   досрочно", "27",
     LineError::BadTime},
    {"time_with_61_minutes", std::string(kHead) + "  Этап №12  Время:00:61:07   досрочно", "27",
     LineError::BadTime},
    {"time_not_digits", std::string(kHead) + "  Этап №12  Время:ab:cd:ef   досрочно", "27",
     LineError::BadTime},
    {"stage_without_time", std::string(kHead) + "  Этап №12  Время:   досрочно", "27",
     LineError::BadTime},
    {"no_stage_piece", std::string(kHead) + "  Время:00:41:07   досрочно", "27",
     LineError::NoStage},
    {"stage_0", std::string(kHead) + "  Этап №0  Время:00:41:07   досрочно", "27",
     LineError::BadStage},
    {"stage_21", std::string(kHead) + "  Этап №21  Время:00:41:07   досрочно", "27",
     LineError::BadStage},
    {"stage_with_leading_zero", std::string(kHead) + "  Этап №07  Время:00:41:07   досрочно", "27",
     LineError::BadStage},
    {"completion_with_exclamation",
     std::string(kHead) + "  Этап №Эрудион завершен!  Время:00:41:07   досрочно", "27",
     LineError::BadStage},
    {"time_without_stage", std::string(kHead) + "  Этап №  Время:00:41:07   Время истекло!", "27",
     LineError::BadStage},
    {"other_school", std::string(kHead) + "  Этап №12  Время:00:41:07   досрочно", "28",
     LineError::SchoolMismatch},
    {"school_only_a_suffix", std::string(kHead) + "  Этап №12  Время:00:41:07   досрочно", "7",
     LineError::SchoolMismatch},
    {"one_space_before_school", "Иванов  8 27 - Эрудион не начат", "27", LineError::SchoolMismatch},
    {"no_class_separator", "Иванов  27  Этап №12  Время:00:41:07   досрочно", "27",
     LineError::NoClass},
    {"earlier_line_lost_its_end",
     "Петров  8  27  Этап №3  Вр" + std::string(kHead) + "  Этап №12  Время:00:41:07   досрочно",
     "27", LineError::JoinedLines},
    {"two_whole_lines_joined",
     std::string(kHead) + " - Эрудион не начат" + std::string(kHead) + " - Эрудион не начат", "27",
     LineError::JoinedLines},
};

class RefusesLine : public testing::TestWithParam<BadLine> {};

// The exact reason is compared, so a line refused on other grounds than its row gives also fails.
TEST_P(RefusesLine, WithItsReason) {
    const BadLine& row = GetParam();
    ParsedLine parsed = ParseResultLine(row.Line, row.School);
    // Stops the test if the line was accepted; the std::get<LineError> calls below would throw on
    // an entry.
    ASSERT_TRUE(std::holds_alternative<LineError>(parsed));
    EXPECT_EQ(std::get<LineError>(parsed), row.Error) << Describe(std::get<LineError>(parsed));
}

// As above, Name has to be unique within this table and usable in a test name.
INSTANTIATE_TEST_SUITE_P(Lines, RefusesLine, testing::ValuesIn(kBadLines),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace erudion::standings
