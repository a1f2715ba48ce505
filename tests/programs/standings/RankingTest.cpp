// The order of the standings and the places that equal results share.
#include <gtest/gtest.h>

#include "core/quiz/Texts.h"
#include "programs/standings/Ranking.h"

namespace erudion::standings {
namespace {

struct RunRow {
    std::string Names;
    std::string Stage;  // "0" for the not-started line
    std::string Time;
    std::string_view Note = kNoteEarly;
};

struct RankingCase {
    const char* Name;
    std::vector<RunRow> Input;
    std::vector<std::pair<size_t, std::string>> Expected;  // place and names, in order
};

const std::string kDone(kStageCompleted);

const RankingCase kCases[] = {
    {"finished_by_time_then_unfinished_then_not_started",
     {{"не начат", "0", ""},
      {"этап 5", "5", "00:10:00"},
      {"финиш 50", kDone, "00:50:00"},
      {"финиш 40", kDone, "00:40:00"}},
     {{1, "финиш 40"}, {2, "финиш 50"}, {3, "этап 5"}, {4, "не начат"}}},
    {"finished_slow_beats_stage_20_fast",
     {{"этап 20", "20", "00:30:00"}, {"финиш", kDone, "00:59:59", kNoteTimeUp}},
     {{1, "финиш"}, {2, "этап 20"}}},
    {"higher_stage_first_compared_as_numbers",
     {{"этап 9", "9", "00:10:00"}, {"этап 10", "10", "00:50:00"}, {"этап 2", "2", "00:01:00"}},
     {{1, "этап 10"}, {2, "этап 9"}, {3, "этап 2"}}},
    {"same_stage_by_time",
     {{"поздно", "7", "00:30:00"}, {"рано", "7", "00:20:00"}},
     {{1, "рано"}, {2, "поздно"}}},
    {"equal_finish_times_share_and_skip",
     {{"А", kDone, "00:40:00"}, {"Б", kDone, "00:40:00"}, {"В", kDone, "00:41:00"}},
     {{1, "А"}, {1, "Б"}, {3, "В"}}},
    {"note_does_not_break_a_tie",
     {{"А", "12", "00:41:07", kNoteTimeUp},
      {"Б", "12", "00:41:07", kNoteEarly},
      {"В", "3", "00:01:00"}},
     {{1, "А"}, {1, "Б"}, {3, "В"}}},
    {"three_way_tie_in_the_middle",
     {{"Г", "4", "00:09:00"},
      {"А", "5", "00:10:00"},
      {"Б", "4", "00:08:00"},
      {"В", "4", "00:08:00"},
      {"Д", "4", "00:08:00"}},
     {{1, "А"}, {2, "Б"}, {2, "В"}, {2, "Д"}, {5, "Г"}}},
    // The hour ran out before the start: no stage, no time; ranked with the not-started lines.
    {"never_begun_share_the_last_place",
     {{"пусто", "", "", kNoteTimeUp}, {"не начат", "0", ""}, {"этап 1", "1", "00:00:00"}},
     {{1, "этап 1"}, {2, "пусто"}, {2, "не начат"}}},
    {"nothing", {}, {}},
    // An interrupted run counts with the stage and time it had reached, like any other.
    {"interrupted_ranked_by_stage_then_time",
     {{"досрочно 12", "12", "00:40:00"},
      {"прервано 12", "12", "00:30:00", kNoteInterrupted},
      {"прервано 3", "3", "00:05:00", kNoteInterrupted},
      {"прервано после финиша", kDone, "00:55:00", kNoteInterrupted},
      {"финиш", kDone, "00:58:00"}},
     {{1, "прервано после финиша"},
      {2, "финиш"},
      {3, "прервано 12"},
      {4, "досрочно 12"},
      {5, "прервано 3"}}},
    {"interrupted_shares_a_place_with_an_equal_run",
     {{"А", "7", "00:20:00", kNoteInterrupted}, {"Б", "7", "00:20:00", kNoteTimeUp}},
     {{1, "А"}, {1, "Б"}}},
};

class Ranks : public testing::TestWithParam<RankingCase> {};

TEST_P(Ranks, ByTheTimeTheTasksTake) {
    std::vector<ResultEntry> entries;
    for (const RunRow& run : GetParam().Input) {
        RunRecord record;  // the not-started line
        if (run.Stage != kStageNotStarted) {
            ParsedRun parsed = ReadRun(run.Stage, run.Time, run.Note);
            ASSERT_TRUE(std::holds_alternative<RunRecord>(parsed)) << run.Names;
            record = std::get<RunRecord>(parsed);
        }
        entries.push_back({{run.Names, "8", "27"}, record});
    }
    std::vector<std::pair<size_t, std::string>> got;
    for (const RankedEntry& ranked : RankEntries(entries))
        got.emplace_back(ranked.Place, ranked.Entry->Who.Names);
    EXPECT_EQ(got, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Standings, Ranks, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace erudion::standings
