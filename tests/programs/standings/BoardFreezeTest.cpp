// The board frozen for the awards: the freeze time read and placed on the folder's clock, what
// the board shows before and after the moment, the frozen board's file written and read back,
// and the frozen rows paired with the real ones for the reveal.
#include <gtest/gtest.h>

#include <ctime>

#include "programs/standings/BoardFreeze.h"

namespace erudion::standings {
namespace {

// Checks the freeze of the standings from end to end, with boards built in memory, so neither a
// results folder nor a waiting clock is needed. A time of day becomes minutes, the minutes become
// a moment near the start, and BoardFreeze is fed boards with explicit times through Take until it
// holds one. That board's rows must then survive being written as text and parsed, and finally be
// paired with the real rows. Row and BoardOf build the input; each test keeps its own state, so
// their order doesn't matter.
struct MinutesCase {
    const char* Text;
    std::optional<int> Minutes;
};

TEST(BoardFreeze, ReadsTheTimeOfDay) {
    // Just two digits, a colon and two digits pass, from 00:00 to 23:59: 10:45 gives 10 * 60 + 45
    // = 645. An empty optional marks a refusal. "+1:45" has the right length and its colon in the
    // right place, so checking those alone would let it through.
    const MinutesCase cases[] = {{"10:45", 645}, {"00:00", 0}, {"23:59", 1439}, {"24:00", {}},
                                 {"10:60", {}},  {"9:45", {}}, {"10.45", {}},   {"10:45:00", {}},
                                 {"+1:45", {}},  {"", {}},     {"1045", {}},    {"10:4x", {}}};
    for (const MinutesCase& c : cases) EXPECT_EQ(FreezeMinutesOf(c.Text), c.Minutes) << c.Text;
}

// Seconds since 1970 of a local date and time.
std::int64_t Local(int day, int hour, int minute, int second = 0) {
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 11;
    at.tm_mday = day;
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_sec = second;
    // Leaves it to mktime to find whether summer time applies; a fixed 0 or 1 could move the
    // result by an hour in some zones.
    at.tm_isdst = -1;
    return std::mktime(&at);
}

TEST(BoardFreeze, TheMomentNearestTheStart) {
    // Later the same day, earlier the same day (a board started again), across midnight.
    EXPECT_EQ(FreezeMoment(10 * 60 + 45, Local(20, 8, 0)), Local(20, 10, 45));
    // The moment may lie in the past: 10:45 today is 45 minutes back, while tomorrow's is 23 h 15
    // min ahead.
    EXPECT_EQ(FreezeMoment(10 * 60 + 45, Local(20, 11, 30)), Local(20, 10, 45));
    EXPECT_EQ(FreezeMoment(0 * 60 + 10, Local(20, 23, 50)), Local(21, 0, 10));
    // The nearest 23:59 is 90 seconds back, on the day before, not almost a whole day ahead.
    EXPECT_EQ(FreezeMoment(23 * 60 + 59, Local(21, 0, 0, 30)), Local(20, 23, 59));
}

BoardRow Row(std::string names, int stage, int recorded, std::optional<std::int64_t> clockMs = {},
             BoardState state = BoardState::Playing) {
    BoardRow row;
    row.Place = 1;
    // Class and school are the same in each row, so teams differ by their names alone unless a
    // test changes Who.
    row.Who = {std::move(names), "8", "27"};
    row.Stage = stage;
    row.State = state;
    row.Recorded = recorded;
    row.ClockMs = clockMs;
    // Whole seconds of the running clock, the rest cut off; without a clock the recorded time
    // stands in, even when it is -1.
    row.Seconds = clockMs ? static_cast<int>(*clockMs / 1000) : recorded;
    return row;
}

Board BoardOf(std::vector<BoardRow> rows, std::vector<std::string> problems = {}) {
    Board board;
    board.Rows = std::move(rows);
    board.Problems = std::move(problems);
    return board;
}

TEST(BoardFreeze, ShowsTheBoardAsItStoodAtTheMoment) {
    const std::int64_t moment = 1'000'000;
    BoardFreeze freeze(moment);
    EXPECT_FALSE(freeze.Take(BoardOf({Row("А", 5, 600, 700'000)}), moment - 4));
    EXPECT_FALSE(freeze.Take(BoardOf({Row("А", 5, 600, 702'000)}), moment - 2));
    // At the moment: the board read just before it, its clock at the moment and standing.
    EXPECT_TRUE(freeze.Take(BoardOf({Row("А", 6, 703, 703'000)}, {"x"}), moment));
    ASSERT_EQ(freeze.Frozen().Rows.size(), 1u);
    const BoardRow& row = freeze.Frozen().Rows[0];
    EXPECT_EQ(row.Stage, 5);
    EXPECT_EQ(row.Recorded, 600);
    // The last board before the moment had 702 s and was read 2 s early, so the clock is carried
    // on to 704. The 703 s of the board that came at the moment is not used.
    EXPECT_EQ(row.Seconds, 704);
    EXPECT_FALSE(row.ClockMs);
    EXPECT_EQ(freeze.Frozen().Problems, std::vector<std::string>{"x"});
    // Later stages never show; what could not be read does.
    EXPECT_TRUE(freeze.Take(BoardOf({Row("А", 9, 900, 950'000)}, {"y"}), moment + 600));
    EXPECT_EQ(freeze.Frozen().Rows[0].Stage, 5);
    EXPECT_EQ(freeze.Frozen().Problems, std::vector<std::string>{"y"});
}

TEST(BoardFreeze, StartedAfterTheMomentFreezesAtOnce) {
    BoardFreeze freeze(1'000'000);
    EXPECT_TRUE(freeze.Take(BoardOf({Row("А", 5, 600, 3'599'000)}), 1'000'100));
    // With no earlier board to fall back on, the first one given is frozen with its clock as read:
    // the 100 s since the moment are not taken off.
    EXPECT_EQ(freeze.Frozen().Rows[0].Seconds, 3599);
    EXPECT_FALSE(freeze.Frozen().Rows[0].ClockMs);
    EXPECT_TRUE(freeze.Take(BoardOf({Row("А", 7, 900, 100)}), 1'000'102));
    EXPECT_EQ(freeze.Frozen().Rows[0].Stage, 5);
}

TEST(BoardFreeze, TheClockStopsAtTheHour) {
    BoardFreeze freeze(1'000'000);
    EXPECT_FALSE(freeze.Take(BoardOf({Row("А", 5, 600, 3'599'000)}), 1'000'000 - 2));
    // The empty board given here doesn't clear the rows: the one kept from 2 s before the moment
    // is shown. Its 3599 s plus 2 would be 3601, which is held at 3600.
    EXPECT_TRUE(freeze.Take(BoardOf({}), 1'000'000 + 1));
    EXPECT_EQ(freeze.Frozen().Rows[0].Seconds, 3600);
}

TEST(BoardFreeze, TheFileReadsBackWhatWasWritten) {
    FrozenBoard frozen;
    frozen.At = "10:45";
    // Tab and line break also separate the file's fields and lines, so they must be escaped within
    // a name. The backslash followed by n is two plain characters and must not come back as a line
    // break.
    BoardRow odd = Row("Таб\tи\\n «кавычки»\r\n", 21, 2400, {}, BoardState::Finished);
    odd.Who.Class = "8 Б";
    odd.Who.School = "лицей № 2";
    odd.Place = 3;
    frozen.Rows = {odd, Row("Б", 0, -1, {}, BoardState::Early),
                   Row("В", 7, 1200, {}, BoardState::Lost)};
    // Row sets Seconds equal to Recorded when there is no clock; making them differ here lets the
    // test notice the two fields being swapped.
    frozen.Rows[2].Seconds = 1300;
    const std::string text = FrozenBoardText(frozen);
    const std::optional<FrozenBoard> back = ParseFrozenBoard(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->At, "10:45");
    ASSERT_EQ(back->Rows.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
        const BoardRow &a = frozen.Rows[r], &b = back->Rows[r];
        EXPECT_EQ(b.Place, a.Place);
        EXPECT_EQ(b.Who, a.Who);
        EXPECT_EQ(b.Stage, a.Stage);
        EXPECT_EQ(StateName(b.State), StateName(a.State));
        EXPECT_EQ(b.Seconds, a.Seconds);
        EXPECT_EQ(b.Recorded, a.Recorded);
    }
    // Cut anywhere, or changed where it is read, it is no frozen board.
    for (size_t cut : {size_t(0), text.size() / 2, text.size() - 1})
        EXPECT_FALSE(ParseFrozenBoard(text.substr(0, cut))) << cut;
    // Each text breaks one rule of the format: a row needs eight tab-separated fields, a known
    // state, whole numbers and known escapes. Stage 22 is refused, while the 21 written above is
    // read back.
    const struct {
        const char* Name;
        std::string Text;
    } bad[] = {
        {"another_header", "erudion-board-frozen 2\nat=10:45\nend\n"},
        {"no_time", "erudion-board-frozen 1\nend\n"},
        {"seven_fields", "erudion-board-frozen 1\nat=10:45\nrow=1\t5\tplaying\t1\t1\tА\t8\nend\n"},
        {"unknown_state",
         "erudion-board-frozen 1\nat=10:45\nrow=1\t5\tdone\t1\t1\tА\t8\t27\nend\n"},
        {"stage_beyond",
         "erudion-board-frozen 1\nat=10:45\nrow=1\t22\tearly\t1\t1\tА\t8\t27\nend\n"},
        {"bad_escape",
         "erudion-board-frozen 1\nat=10:45\nrow=1\t5\tearly\t1\t1\tА\\x\t8\t27\nend\n"},
        {"not_a_number",
         "erudion-board-frozen 1\nat=10:45\nrow=1\t5\tearly\t1s\t1\tА\t8\t27\nend\n"},
    };
    for (const auto& c : bad) EXPECT_FALSE(ParseFrozenBoard(c.Text)) << c.Name;
}

TEST(BoardFreeze, PairsEachFrozenRowWithItsTeam) {
    const std::vector<BoardRow> frozen = {Row("А", 9, 900), Row("Б", 5, 500), Row("Б", 3, 300),
                                          Row("Ушли", 2, 100)};
    const Board real = BoardOf({Row("Б", 21, 2000, {}, BoardState::Finished),
                                Row("Новые", 4, 400, {}, BoardState::Early),
                                Row("А", 12, 1500, {}, BoardState::TimeUp), Row("Б", 4, 400)});
    // Frozen rows come first, in their own order, then the teams found only on the real board. The
    // two rows of "Б" have equal Who and are paired in order of appearance, so no real row is used
    // twice.
    const std::vector<RevealRow> rows = MatchReveal(frozen, real);
    ASSERT_EQ(rows.size(), 5u);
    struct Expected {
        const char* Names;
        int FrozenStage;  // -1: not on the frozen board
        int RealStage;
        size_t RealOrder;
    };
    // "Ушли" has no real row, so its frozen one stands in as Real. Its order, 7, equals the 4 real
    // rows plus its frozen index 3, beyond any real index.
    const Expected expected[] = {
        {"А", 9, 12, 2}, {"Б", 5, 21, 0}, {"Б", 3, 4, 3}, {"Ушли", 2, 2, 7}, {"Новые", -1, 4, 1}};
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].Real.Who.Names, expected[r].Names) << r;
        EXPECT_EQ(rows[r].Frozen ? rows[r].Frozen->Stage : -1, expected[r].FrozenStage) << r;
        EXPECT_EQ(rows[r].Real.Stage, expected[r].RealStage) << r;
        EXPECT_EQ(rows[r].RealOrder, expected[r].RealOrder) << r;
    }
}

}  // namespace
}  // namespace erudion::standings
