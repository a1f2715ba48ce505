// Results lines as the quiz writes them, read back into their fields (lines whose split is
// open resolved by the class's form); and lines that are not results lines, or that the quiz
// cannot have written, each refused with its own reason.
#include <gtest/gtest.h>

#include <set>

#include "core/formats/ResultLine.h"
#include "core/quiz/Texts.h"

namespace erudion::standings {
namespace {

// Feeds two tables to ParseResultLine: lines that must come back as the fields they were written
// from, and lines that must be refused with one given LineError. The school is passed in apart
// from the line, and that fixes where the names and class end. Accepted lines are also written out
// again with FormatResultLine and compared with the input, so a split that loses or moves a space
// shows up. Refused lines are grouped by reason and flattened into single tests, and the last test
// goes over the same groups to compare the texts of the reasons.
struct GoodLine {
    const char* Name;
    std::string Line;
    std::string School;  // from the file name
    Registration Who;
    // Kept as texts, the form FormatResultLine takes; the parsed run goes through TextsOf before
    // it is compared.
    RunState Run;
};

// These must stay above kGoodLines, which copies them: objects in one source file are initialised
// in the order they are written.
const std::string kEarly(kNoteEarly);
const std::string kTimeUp(kNoteTimeUp);
const std::string kInterrupted(kNoteInterrupted);
const std::string kDone(kStageCompleted);

// Two spaces part the fields and empty fields keep their separators, so a run not started with
// nothing filled in has 2 + 2 + 1 = 5 spaces before its dash. Names may hold the very pieces that
// follow them, so the last occurrence counts: "Команда  Этап №1  8  27  Этап №2" is stage 2, and
// "Этап №1" stays in the names. With one gap between names and school whatever follows it is the
// class, even "Б". With several, the class's form picks the gap: in "Иванов  8  Б" only "8  Б"
// begins with a grade.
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
    // Two gaps: only "8  Б" has a class's form ("Б" has no grade), so the class begins there.
    {"class_with_two_spaces_after_its_grade",
     "Иванов  8  Б  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Иванов", "8  Б", "27"},
     {"4", "00:10:00", kEarly}},
    // Spaces beyond the two that separate go with the names.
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
    {"names_holding_the_stage_piece",
     "Команда  Этап №1  8  27  Этап №2  Время:00:01:00   досрочно",
     "27",
     {"Команда  Этап №1", "8", "27"},
     {"2", "00:01:00", kEarly}},
    {"names_holding_the_time_piece",
     "Иванов  Время:00:10:00  8  27  Этап №2  Время:00:01:00   досрочно",
     "27",
     {"Иванов  Время:00:10:00", "8", "27"},
     {"2", "00:01:00", kEarly}},
    {"names_holding_the_not_started_piece",
     "Иванов - Эрудион не начат  8  27 - Эрудион не начат",
     "27",
     {"Иванов - Эрудион не начат", "8", "27"},
     {"0", "", ""}},
    {"names_holding_another_school_and_a_stage_piece",
     "Иванов  28  Этап №1  8  27  Этап №2  Время:00:01:00   досрочно",
     "27",
     {"Иванов  28  Этап №1", "8", "27"},
     {"2", "00:01:00", kEarly}},
    // Where the text between names and school has several gaps, the class's form decides.
    {"class_of_eleventh_grade_with_two_spaces",
     "Петров Илья  11  В  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Петров Илья", "11  В", "27"},
     {"4", "00:10:00", kEarly}},
    {"class_with_grade_and_number",
     "Иванов  Петров  8-1  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Иванов  Петров", "8-1", "27"},
     {"4", "00:10:00", kEarly}},
    {"class_of_words_after_spaced_names",
     "Петров  Илья  10 А класс  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Петров  Илья", "10 А класс", "27"},
     {"4", "00:10:00", kEarly}},
    {"class_with_two_spaces_and_spaced_names",
     "Петров  Илья  8  Б  27 - Эрудион не начат",
     "27",
     {"Петров  Илья", "8  Б", "27"},
     {"0", "", ""}},
    {"class_of_letters_when_there_is_one_gap",
     "Иванов Пётр  Б  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Иванов Пётр", "Б", "27"},
     {"4", "00:10:00", kEarly}},
    {"names_with_a_number_but_no_gap_of_their_own",
     "Команда 8  9  27  Этап №4  Время:00:10:00   досрочно",
     "27",
     {"Команда 8", "9", "27"},
     {"4", "00:10:00", kEarly}},
    {"interrupted_on_a_stage",
     "Иванов  9  27  Этап №7  Время:00:30:00   прервано",
     "27",
     {"Иванов", "9", "27"},
     {"7", "00:30:00", kInterrupted}},
    {"interrupted_after_the_last_stage",
     "Иванов  9  27  Этап №Эрудион завершен  Время:00:50:00   прервано",
     "27",
     {"Иванов", "9", "27"},
     {kDone, "00:50:00", kInterrupted}},
    // Finished a second before the hour, then on the final screen until it struck.
    {"completed_in_the_last_second",
     "Иванов  9  27  Этап №Эрудион завершен  Время:00:59:59   Время истекло!",
     "27",
     {"Иванов", "9", "27"},
     {kDone, "00:59:59", kTimeUp}},
};

class ParsesLine : public testing::TestWithParam<GoodLine> {};

// Fields are compared one by one before the whole line, so a failure shows which of them went
// wrong. The last comparison guards the spaces: "Иванов   8  27" has three after the name, and the
// third must come back as part of the names.
TEST_P(ParsesLine, IntoTheFieldsThatWroteIt) {
    const GoodLine& row = GetParam();
    ParsedLine parsed = ParseResultLine(row.Line, row.School);
    // The text after << is evaluated only when the assertion fails, which is when the variant
    // holds a LineError; on a parsed line that std::get would throw.
    ASSERT_TRUE(std::holds_alternative<ResultEntry>(parsed))
        << Describe(std::get<LineError>(parsed));
    const ResultEntry& entry = std::get<ResultEntry>(parsed);
    EXPECT_EQ(entry.Who.Names, row.Who.Names);
    EXPECT_EQ(entry.Who.Class, row.Who.Class);
    EXPECT_EQ(entry.Who.School, row.Who.School);
    // A run not started comes back as stage "0" with no time and no note, while an hour that ran
    // out before the start gives an empty stage and its note.
    const RunState run = TextsOf(entry.Run);
    EXPECT_EQ(run.CurrentStage, row.Run.CurrentStage);
    EXPECT_EQ(run.RecordedTime, row.Run.RecordedTime);
    EXPECT_EQ(run.FinishNote, row.Run.FinishNote);
    // The quiz, given the parsed fields, writes the very same line.
    EXPECT_EQ(FormatResultLine(entry.Who, run), row.Line);
}

// A row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ParsesLine, testing::ValuesIn(kGoodLines),
                         [](const auto& info) { return std::string(info.param.Name); });

struct BadLine {
    const char* Name;
    std::string Line;
    // The school the parser is told to expect; in the mismatch rows it differs on purpose from the
    // one in the line.
    std::string School;
};

// The lines refused, one table per reason.
struct Refusal {
    LineError Error;
    // Put before each row's name to make the test's name, so it follows the same rules: letters,
    // digits and underscores.
    const char* Kind;
    std::vector<BadLine> Lines;
};

// Ends right after the school with no space, so each rest brings its own separator: two spaces
// before a stage or time piece, or " - " for a run not started.
constexpr const char* kHead = "Иванов  8  27";

std::string Head(std::string_view rest) { return std::string(kHead) + std::string(rest); }

// Some rows break more than one rule and so settle which reason wins. An empty time beside stage
// 12 is BadTime, an empty stage beside a good time is BadStage, and both empty with the wrong note
// is NoStageWithoutTimeUp. 00:61:07 is no time at all, while 99:59:59 is well formed and only too
// late. School "7" does not match "27", since two spaces must stand before it. Joined lines have
// the file's own school right before an inner stage or not-started piece; the good rows with such
// pieces in the names have another school there or none.
const Refusal kRefusals[] = {
    {LineError::EmptyLine, "empty_line", {{"empty", "", "27"}}},
    {LineError::NoEnding,
     "no_ending",
     {
         {"cut_in_the_note", Head("  Этап №12  Время:00:41:07   досроч"), "27"},
         {"cut_in_the_time_piece", Head("  Этап №12  Вре"), "27"},
         {"cut_in_the_not_started_piece", Head(" - Эрудион не нач"), "27"},
         {"cut_in_the_interrupted_note", Head("  Этап №12  Время:00:41:07   прерв"), "27"},
         {"note_without_its_spaces", Head("  Этап №12  Время:00:41:07досрочно"), "27"},
         {"space_after_the_note", Head("  Этап №12  Время:00:41:07   досрочно "), "27"},
         {"not_a_results_line", "Hello, world", "27"},
     }},
    {LineError::NoTime,
     "no_time",
     {
         {"no_time_piece", Head("  Этап №12   досрочно"), "27"},
         {"time_piece_misspelt", Head("  Этап №12  Время 00:41:07   досрочно"), "27"},
     }},
    {LineError::BadTime,
     "bad_time",
     {
         {"time_without_seconds", Head("  Этап №12  Время:00:41   досрочно"), "27"},
         {"time_with_one_digit_hour", Head("  Этап №12  Время:0:41:07   досрочно"), "27"},
         {"time_with_61_minutes", Head("  Этап №12  Время:00:61:07   досрочно"), "27"},
         {"time_not_digits", Head("  Этап №12  Время:ab:cd:ef   досрочно"), "27"},
         {"stage_without_time", Head("  Этап №12  Время:   досрочно"), "27"},
     }},
    {LineError::NoStage,
     "no_stage",
     {{"no_stage_piece", Head("  Время:00:41:07   досрочно"), "27"}}},
    {LineError::BadStage,
     "bad_stage",
     {
         {"stage_0", Head("  Этап №0  Время:00:41:07   досрочно"), "27"},
         {"stage_21", Head("  Этап №21  Время:00:41:07   досрочно"), "27"},
         {"stage_with_leading_zero", Head("  Этап №07  Время:00:41:07   досрочно"), "27"},
         {"completion_with_exclamation",
          Head("  Этап №Эрудион завершен!  Время:00:41:07   досрочно"), "27"},
         {"time_without_stage", Head("  Этап №  Время:00:41:07   Время истекло!"), "27"},
     }},
    // No stage and no time is what the hour leaves when it runs out before the start, and only
    // that: every other way out comes after the start, which sets both.
    {LineError::NoStageWithoutTimeUp,
     "no_stage_without_time_up",
     {
         {"left_early", Head("  Этап №  Время:   досрочно"), "27"},
         {"interrupted", Head("  Этап №  Время:   прервано"), "27"},
     }},
    // The hour strikes in the tick that shows 01:00:00, and from then on the run stands still.
    {LineError::AfterTheHour,
     "after_the_hour",
     {
         {"completed_after_the_hour_then_time_up",
          Head("  Этап №Эрудион завершен  Время:01:03:49   Время истекло!"), "27"},
         {"completed_at_the_stroke_of_the_hour",
          Head("  Этап №Эрудион завершен  Время:01:00:00   Время истекло!"), "27"},
         {"stage_reached_after_the_hour", Head("  Этап №12  Время:01:03:49   Время истекло!"),
          "27"},
         {"left_early_after_the_hour", Head("  Этап №4  Время:01:00:05   досрочно"), "27"},
         {"interrupted_after_the_hour", Head("  Этап №4  Время:02:00:00   прервано"), "27"},
         {"completed_early_a_day_later",
          Head("  Этап №Эрудион завершен  Время:99:59:59   досрочно"), "27"},
     }},
    {LineError::SchoolMismatch,
     "school_mismatch",
     {
         {"other_school", Head("  Этап №12  Время:00:41:07   досрочно"), "28"},
         {"school_only_a_suffix", Head("  Этап №12  Время:00:41:07   досрочно"), "7"},
         {"one_space_before_school", "Иванов  8 27 - Эрудион не начат", "27"},
     }},
    {LineError::NoClass,
     "no_class",
     {{"no_class_separator", "Иванов  27  Этап №12  Время:00:41:07   досрочно", "27"}}},
    // Several gaps between names and school, and not exactly one leaves a class's form.
    {LineError::AmbiguousClass,
     "ambiguous_class",
     {
         {"two_gaps_both_leave_a_class", "Иванов  8  9  27 - Эрудион не начат", "27"},
         {"no_gap_leaves_a_class", "Иванов  Петров  Б  27 - Эрудион не начат", "27"},
         {"grade_12_is_no_class", "Иванов  Петров  12  27 - Эрудион не начат", "27"},
         {"grade_with_leading_zero_is_no_class", "Иванов  Петров  08  27 - Эрудион не начат", "27"},
         {"empty_class_after_spaced_names", "Петров  Илья    27 - Эрудион не начат", "27"},
         // A line cut inside its school number, continued by the next line.
         {"line_cut_in_the_school_then_the_next",
          "Петров Илья  8  2Сидорова Анна  8  27  Этап №5  Время:00:20:00   досрочно", "27"},
     }},
    {LineError::JoinedLines,
     "joined_lines",
     {
         {"earlier_line_lost_its_end",
          "Петров  8  27  Этап №3  Вр" + Head("  Этап №12  Время:00:41:07   досрочно"), "27"},
         {"two_whole_lines_joined", Head(" - Эрудион не начат") + Head(" - Эрудион не начат"),
          "27"},
         {"whole_stage_line_before_a_not_started_one",
          Head("  Этап №3  Время:00:05:00   прервано") + Head(" - Эрудион не начат"), "27"},
     }},
};

// One refused line with its reason beside it, so that each line runs and fails as a test of its
// own.
struct RefusedLine {
    LineError Error;
    std::string Name;
    BadLine Row;
};

// Joins kind and row into the test's name: "bad_stage" and "stage_0" give "bad_stage_stage_0". The
// kind keeps names apart when two groups use the same row name. A new group or row in kRefusals is
// picked up here without further changes.
std::vector<RefusedLine> AllRefusedLines() {
    std::vector<RefusedLine> all;
    for (const Refusal& refusal : kRefusals)
        for (const BadLine& row : refusal.Lines)
            all.push_back({refusal.Error, std::string(refusal.Kind) + "_" + row.Name, row});
    return all;
}

class RefusesLine : public testing::TestWithParam<RefusedLine> {};

TEST_P(RefusesLine, WithItsReason) {
    const RefusedLine& refused = GetParam();
    ParsedLine parsed = ParseResultLine(refused.Row.Line, refused.Row.School);
    // As above, the message is built only on failure, when there is an entry to read. It shows
    // where the parser split names from class, which is what usually explains a line wrongly
    // accepted.
    ASSERT_TRUE(std::holds_alternative<LineError>(parsed))
        << "read as names «" << std::get<ResultEntry>(parsed).Who.Names << "», class «"
        << std::get<ResultEntry>(parsed).Who.Class << "»";
    // The reason has to be the exact one: a line refused on other grounds fails as well.
    EXPECT_EQ(std::get<LineError>(parsed), refused.Error) << Describe(std::get<LineError>(parsed));
}

// The name is used as built by AllRefusedLines, with nothing added here.
INSTANTIATE_TEST_SUITE_P(Lines, RefusesLine, testing::ValuesIn(AllRefusedLines()),
                         [](const auto& info) { return info.param.Name; });

// Reaches only the reasons that have a group in kRefusals and the two put in by hand. A new
// LineError is checked here once it has a group or is added to the starting set.
TEST(Describe, GivesEveryReasonItsOwnText) {
    // Reasons found by the file reader rather than the line parser, then the tables' reasons.
    std::set<std::string_view> texts = {Describe(LineError::WrongEncoding),
                                        Describe(LineError::TooLong)};
    // insert reports false in second when the text is already there. The set compares string_view
    // by content, so two reasons with equal wording clash even if their texts are stored apart.
    // Each group counts once, however many lines it has.
    for (const Refusal& refusal : kRefusals)
        EXPECT_TRUE(texts.insert(Describe(refusal.Error)).second) << refusal.Kind;
    // Catches a reason whose text is a bare question mark, which the check for duplicates would
    // let through if only one reason had it.
    EXPECT_EQ(texts.count("?"), 0u);
}

}  // namespace
}  // namespace erudion::standings
