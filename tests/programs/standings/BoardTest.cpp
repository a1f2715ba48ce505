// The live board's rows, made from results lines and journals at a given time: the state of each
// kind of run, when a journal counts as lost, the clock of a run in play, the order, and which
// names the board takes for journals and refuses as its page.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <variant>

#include "core/quiz/Texts.h"
#include "programs/standings/Board.h"
#include "programs/standings/BoardPage.h"
#include "programs/standings/LiveBoard.h"
#include "store/RunJournal.h"

namespace erudion::standings {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

const Clock::time_point kNow = Clock::time_point(std::chrono::hours(24 * 365 * 56));

ResultEntry LineEntry(std::string_view line, std::string_view school = "27") {
    ParsedLine parsed = ParseResultLine(line, school);
    EXPECT_TRUE(std::holds_alternative<ResultEntry>(parsed)) << line;
    ResultEntry entry = std::get<ResultEntry>(parsed);
    entry.Line = 1;
    return entry;
}

// A journal as the quiz writes it while a run is in play, last written `age` before kNow.
SeenJournal Journal(std::string names, std::string stage, std::string time, std::string clock,
                    Clock::duration age, std::string note = std::string(kNoteEarly)) {
    JournalRecord record;
    record.who = {std::move(names), "8", "27"};
    record.run = {std::move(stage), std::move(time), std::move(note)};
    record.clock = std::move(clock);
    record.updated = "2026-12-15T09:20:00Z";  // not read: the file's time counts
    return {".erudion-PC1-0123456789abcdef.run", record, kNow - age};
}

Board Make(const std::vector<ResultEntry>& lines, const std::vector<SeenJournal>& journals,
           const Selection& select = {}) {
    Board board;
    MakeBoard(lines, journals, kNow, select, board);
    return board;
}

struct StateCase {
    const char* Name;
    std::vector<ResultEntry> Lines;
    std::vector<SeenJournal> Journals;
    int Stage;
    BoardState State;
    int Seconds;
    std::optional<std::int64_t> ClockMs;
};

std::ostream& operator<<(std::ostream& out, const StateCase& c) { return out << c.Name; }

const StateCase kStateCases[] = {
    {"line_finished",
     {LineEntry("Ли  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно")},
     {},
     21,
     BoardState::Finished,
     2400,
     {}},
    {"line_finished_then_the_hour",
     {LineEntry("Ли  8  27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!")},
     {},
     21,
     BoardState::Finished,
     3150,
     {}},
    {"line_left_early",
     {LineEntry("Ли  8  27  Этап №12  Время:00:41:07   досрочно")},
     {},
     12,
     BoardState::Early,
     2467,
     {}},
    {"line_time_up",
     {LineEntry("Ли  8  27  Этап №20  Время:00:59:00   Время истекло!")},
     {},
     20,
     BoardState::TimeUp,
     3540,
     {}},
    {"line_interrupted",
     {LineEntry("Ли  8  27  Этап №3  Время:00:05:00   прервано")},
     {},
     3,
     BoardState::Interrupted,
     300,
     {}},
    {"line_not_started",
     {LineEntry("Ли  8  27 - Эрудион не начат")},
     {},
     0,
     BoardState::Early,
     -1,
     {}},
    {"line_hour_before_the_start",
     {LineEntry("Ли  8  27  Этап №  Время:   Время истекло!")},
     {},
     0,
     BoardState::TimeUp,
     -1,
     {}},
    {"journal_in_play_ticks_from_its_file_time",
     {},
     {Journal("Ли", "5", "00:10:00", "00:12:00", 7500ms)},
     5,
     BoardState::Playing,
     727,
     727500},
    {"journal_59_seconds_old_is_in_play",
     {},
     {Journal("Ли", "5", "00:10:00", "00:12:00", 59s)},
     5,
     BoardState::Playing,
     779,
     779000},
    {"journal_61_seconds_old_is_lost_at_its_clock",
     {},
     {Journal("Ли", "5", "00:10:00", "00:12:00", 61s)},
     5,
     BoardState::Lost,
     720,
     {}},
    {"journal_written_in_the_future_counts_as_now",
     {},
     {Journal("Ли", "5", "00:10:00", "00:12:00", -90s)},
     5,
     BoardState::Playing,
     720,
     720000},
    {"clock_stops_at_the_hour",
     {},
     {Journal("Ли", "19", "00:50:00", "00:59:50", 30s)},
     19,
     BoardState::Playing,
     3600,
     3600000},
    {"journal_all_stages_passed",
     {},
     {Journal("Ли", std::string(kStageCompleted), "00:45:00", "00:45:10", 20min)},
     21,
     BoardState::Finished,
     2700,
     {}},
    {"journal_at_the_hour",
     {},
     {Journal("Ли", "7", "00:30:00", "01:00:00", 5s, std::string(kNoteTimeUp))},
     7,
     BoardState::TimeUp,
     1800,
     {}},
};

class BoardStates : public testing::TestWithParam<StateCase> {};

TEST_P(BoardStates, OneRow) {
    const StateCase& c = GetParam();
    Board board = Make(c.Lines, c.Journals);
    EXPECT_TRUE(board.Problems.empty());
    ASSERT_EQ(board.Rows.size(), 1u);
    const BoardRow& row = board.Rows[0];
    EXPECT_EQ(row.Stage, c.Stage);
    EXPECT_EQ(StateName(row.State), StateName(c.State));
    EXPECT_EQ(row.Seconds, c.Seconds);
    EXPECT_EQ(row.ClockMs, c.ClockMs);
    EXPECT_EQ(row.Who.Names, "Ли");
}

INSTANTIATE_TEST_SUITE_P(Board, BoardStates, testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A team given extra time: its journal's run is read up to the hour and its minutes, its clock
// stops there, and the page shows that limit by the state of a run in play and counts its clock
// up to it; a run of the hour alone shows no limit.
TEST(Board, ARunWithExtraTimeShowsItsLimitAndItsClockStopsThere) {
    struct Row {
        const char* name;
        SeenJournal journal;
        int seconds;
        std::int64_t clockMs;
    };
    auto extra = [](SeenJournal journal) {
        journal.Record.extraMinutes = 30;
        return journal;
    };
    for (const Row& row : {
             Row{"past the hour", extra(Journal("Ли", "19", "01:05:00", "01:10:00", 30s)), 4230,
                 4230000},
             Row{"at its limit", extra(Journal("Ли", "19", "01:20:00", "01:29:50", 30s)), 5400,
                 5400000},
         }) {
        SCOPED_TRACE(row.name);
        Board board = Make({}, {row.journal});
        EXPECT_TRUE(board.Problems.empty());
        ASSERT_EQ(board.Rows.size(), 1u);
        EXPECT_EQ(StateName(board.Rows[0].State), StateName(BoardState::Playing));
        EXPECT_EQ(board.Rows[0].Seconds, row.seconds);
        EXPECT_EQ(board.Rows[0].ClockMs, row.clockMs);
        std::ostringstream page;
        WriteBoardPage(page, board, {});
        EXPECT_NE(page.str().find("data-limit=\"5400000\">"), std::string::npos) << page.str();
        EXPECT_NE(page.str().find("<td class=\"state\">в игре <span class=\"limit\">до "
                                  "01:30:00</span></td>"),
                  std::string::npos)
            << page.str();
    }
    std::ostringstream hourAlone;
    WriteBoardPage(hourAlone, Make({}, {Journal("Ли", "19", "00:50:00", "00:59:50", 30s)}), {});
    EXPECT_EQ(hourAlone.str().find("data-limit=\""), std::string::npos);
    EXPECT_EQ(hourAlone.str().find("<span class=\"limit\">"), std::string::npos);
}

TEST(Board, RanksLinesAndRunsInPlayAsTheStandingsDo) {
    Board board =
        Make({LineEntry("Не начали  8  27 - Эрудион не начат"),
              LineEntry("Этап15позже  8  27  Этап №15  Время:00:35:00   досрочно"),
              LineEntry("Финиш40  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно"),
              LineEntry("Ровня  8  27  Этап №15  Время:00:30:00   прервано")},
             {Journal("ИграЭтап15", "15", "00:30:00", "00:31:00", 5s),
              Journal("ИграФиниш", std::string(kStageCompleted), "00:45:00", "00:45:00", 5s),
              Journal("Потерян", "3", "00:02:00", "00:04:00", 5min)});
    std::vector<std::pair<size_t, std::string>> order;
    for (const BoardRow& row : board.Rows) order.emplace_back(row.Place, row.Who.Names);
    // Equal stage and recorded time share a place; the ranking knows no state.
    const std::vector<std::pair<size_t, std::string>> expected = {
        {1, "Финиш40"},     {2, "ИграФиниш"}, {3, "Ровня"},    {3, "ИграЭтап15"},
        {5, "Этап15позже"}, {6, "Потерян"},   {7, "Не начали"}};
    EXPECT_EQ(order, expected);
}

// A run whose exam mode the organiser's key ended says so beside its state, on the page and in
// its row's data; a run in exam mode that still holds, or one without, says nothing of it.
TEST(Board, ARunWhoseExamModeWasEndedSaysSoBesideItsState) {
    SeenJournal ended = Journal("Снят", "4", "00:06:00", "00:07:00", 2s);
    ended.Record.exam = true;
    ended.Record.examEnded = "00:06:30";
    SeenJournal held = Journal("Держит", "3", "00:05:00", "00:07:00", 2s);
    held.Record.exam = true;
    const Board board = Make({}, {ended, held, Journal("Без", "2", "00:04:00", "00:07:00", 2s)});
    ASSERT_EQ(board.Rows.size(), 3u);
    EXPECT_EQ(board.Rows[0].ExamEnded, "00:06:30");
    EXPECT_EQ(board.Rows[1].ExamEnded, "");
    EXPECT_EQ(board.Rows[2].ExamEnded, "");
    std::ostringstream page;
    WriteBoardPage(page, board, {});
    const std::string html = page.str();
    EXPECT_NE(html.find("data-state=\"playing\" data-away=\"0\" data-away-seconds=\"0\" "
                        "data-exam-ended=\"00:06:30\" class=\"place-1\">"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td class=\"state\">в игре <span class=\"exam-ended\">экзамен снят</span>"
                        "</td></tr>\n<tr data-stage=\"3\""),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("exam-ended", html.find("data-stage=\"3\"")), std::string::npos);
}

TEST(Board, AJournalWhoseLineIsWrittenIsLeftOut) {
    const ResultEntry line = LineEntry("Ли  8  27  Этап №5  Время:00:10:00   прервано");
    SeenJournal marked = Journal("Ли", "5", "00:10:00", "00:12:00", 2s);
    marked.Record.appendingAt = 1234;
    SeenJournal unmarked = Journal("Ли", "5", "00:10:00", "00:12:00", 2s);
    SeenJournal markedOtherStage = Journal("Ли", "6", "00:11:00", "00:12:00", 2s);
    markedOtherStage.Record.appendingAt = 1234;

    EXPECT_EQ(Make({line}, {marked}).Rows.size(), 1u);
    // The same team may be in play again after an earlier run: its journal has no mark.
    EXPECT_EQ(Make({line}, {unmarked}).Rows.size(), 2u);
    // A mark says a line is on its way, not which: only the journal's own line stands for it.
    EXPECT_EQ(Make({line}, {markedOtherStage}).Rows.size(), 2u);
    // Marked, and its line not written yet (or not readable yet): it is still shown.
    EXPECT_EQ(Make({}, {marked}).Rows.size(), 1u);
}

// A run in play carries its journal's times away: their count and total on the row and its
// <tr>, and beside its state «⚠ count × m:ss» in a mark of its own; a run never away, or one that
// ended (a line keeps none), has no mark and zeros.
TEST(Board, ARunInPlayShowsItsTimesAway) {
    SeenJournal away = Journal("Ли", "5", "00:10:00", "00:12:00", 2s);
    away.Record.away = {{100, 3}, {200, 70}, {400, 12}};
    SeenJournal lost = Journal("Ким", "4", "00:10:00", "00:12:00", 5min);
    lost.Record.away = {{600, 9}};
    Board board = Make({LineEntry("Ян  8  27  Этап №3  Время:00:10:00   досрочно")},
                       {away, lost, Journal("Ао", "2", "00:05:00", "00:06:00", 2s)});
    ASSERT_EQ(board.Rows.size(), 4u);
    struct Seen {
        std::string names;
        int count, seconds;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const BoardRow& row : board.Rows)
        seen.push_back({row.Who.Names, row.AwayCount, row.AwaySeconds});
    EXPECT_EQ(seen, (std::vector<Seen>{{"Ли", 3, 85}, {"Ким", 1, 9}, {"Ян", 0, 0}, {"Ао", 0, 0}}));

    std::ostringstream page;
    WriteBoardPage(page, board, {});
    const std::string text = page.str();
    for (const char* expected :
         {"data-state=\"playing\" data-away=\"3\" data-away-seconds=\"85\"",
          "<td class=\"state\">в игре<span class=\"away\">⚠ 3 × 1:25</span></td>",
          "data-state=\"lost\" data-away=\"1\" data-away-seconds=\"9\"",
          "<td class=\"state\">нет связи<span class=\"away\">⚠ 1 × 0:09</span></td>",
          "data-state=\"early\" data-away=\"0\" data-away-seconds=\"0\"",
          "<td class=\"state\">досрочно</td>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("⚠ 0"), std::string::npos);
}

TEST(Board, AJournalWithARunNoQuizWritesIsAProblemNotARow) {
    Board board = Make({LineEntry("Ли  8  27  Этап №5  Время:00:10:00   прервано")},
                       {Journal("Ли", "25", "00:10:00", "00:12:00", 2s),
                        Journal("Ли", "5", "00:75:00", "00:12:00", 2s)});
    ASSERT_EQ(board.Rows.size(), 1u);
    EXPECT_EQ(board.Rows[0].State, BoardState::Interrupted);
    ASSERT_EQ(board.Problems.size(), 2u);
    EXPECT_EQ(board.Problems[0], ".erudion-PC1-0123456789abcdef.run: журнал не прочитать: " +
                                     std::string(Describe(LineError::BadStage)));
    EXPECT_EQ(board.Problems[1], ".erudion-PC1-0123456789abcdef.run: журнал не прочитать: " +
                                     std::string(Describe(LineError::BadTime)));
}

TEST(Board, ASelectionKeepsItsRunsInPlayToo) {
    SeenJournal otherSchool = Journal("Другая", "5", "00:10:00", "00:12:00", 2s);
    otherSchool.Record.who.School = "113";
    Selection select;
    select.School = "27";
    Board board = Make({LineEntry("Ли  8  113  Этап №5  Время:00:10:00   прервано", "113"),
                        LineEntry("Ким  8  27  Этап №4  Время:00:10:00   прервано")},
                       {otherSchool, Journal("Наша", "5", "00:10:00", "00:12:00", 2s)}, select);
    ASSERT_EQ(board.Rows.size(), 2u);
    EXPECT_EQ(board.Rows[0].Who.Names, "Наша");
    EXPECT_EQ(board.Rows[0].Place, 1u);
    EXPECT_EQ(board.Rows[1].Who.Names, "Ким");
    EXPECT_EQ(board.Rows[1].Place, 2u);
}

struct NameCase {
    const char* Name;
    const char* File;
    bool Journal;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.Name; }

const NameCase kNameCases[] = {
    {"run_id", ".erudion-PC12-3f09a1c4e5b2d7f0.run", true},
    {"host_with_dots_and_underscores", ".erudion-pc.school_12-3f09a1c4e5b2d7f0.run", true},
    {"process_id", ".erudion-PC12-4711.run", true},
    {"process_id_and_number", ".erudion-PC12-4711.2.run", true},
    {"temporary_file", ".erudion-PC12-3f09a1c4e5b2d7f0.run.tmp", false},
    {"lock_file", ".erudion-PC12-3f09a1c4e5b2d7f0.lock", false},
    {"set_aside", ".erudion-PC12-3f09a1c4e5b2d7f0.run.broken", false},
    {"no_host", ".erudion--3f09a1c4e5b2d7f0.run", false},
    {"no_id", ".erudion-PC12-.run", false},
    {"capital_hex", ".erudion-PC12-3F09A1C4E5B2D7F0.run", false},
    {"no_dot", "erudion-PC12-3f09a1c4e5b2d7f0.run", false},
    {"number_without_pid", ".erudion-PC12-.2.run", false},
};

class JournalNames : public testing::TestWithParam<NameCase> {};

TEST_P(JournalNames, AreTheJournalsOfAnyHost) {
    EXPECT_EQ(IsJournalFileName(GetParam().File), GetParam().Journal);
}

INSTANTIATE_TEST_SUITE_P(Board, JournalNames, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Board, NeverWritesItsPageOverAFileItReads) {
    for (const char* name : {"res_27.txt", "RES_27.TXT", "res_лицей 2.txt",
                             ".erudion-PC12-3f09a1c4e5b2d7f0.run", ".erudion-PC12-1.lock",
                             // The same files as Windows reads these names.
                             "res_27.txt.", "res_27.txt ", "Res_27.Txt. .", ".ERUDION-PC12-1.LOCK",
                             ".Erudion-PC12-3f09a1c4e5b2d7f0.run.", "erudion-master.key",
                             "ERUDION-MASTER.KEY", "erudion-master.key. ", "Erudion-Master.Key.",
                             // The frozen board, which --reveal reads beside the page.
                             "board-frozen.txt", "Board-Frozen.TXT."}) {
        EXPECT_TRUE(RefusedPageName(std::filesystem::path("results") / PathFromUtf8(name))) << name;
    }
    for (const char* name : {"board.html", "табло.html", "res_27.html", "results.txt",
                             "erudion-master.key.html", "erudion-master.keys", "erudion.html"})
        EXPECT_FALSE(RefusedPageName(PathFromUtf8(name))) << name;
}

}  // namespace
}  // namespace erudion::standings
