// The standings' rows: built from ranked entries with the texts the organiser reads, counted
// in the summary, and sound after the standings are copied or moved (run under
// AddressSanitizer, a row that pointed into the old object would be caught).
#include <gtest/gtest.h>

#include <utility>

#include "core/quiz/Texts.h"
#include "programs/standings/Standings.h"

namespace erudion::standings {
namespace {

std::vector<std::string> Texts(const StandingsRow& row) {
    auto cells = row.Cells();
    return {cells.begin(), cells.end()};
}

std::vector<std::vector<std::string>> AllTexts(const Standings& standings) {
    std::vector<std::vector<std::string>> rows;
    for (size_t r = 0; r < standings.size(); ++r) rows.push_back(Texts(standings.Row(r)));
    return rows;
}

// Short texts stay inside a std::string's own buffer, which a move copies rather than hands on:
// the case where views into a moved-from text dangled.
Standings ShortRows() {
    Standings standings;
    standings.Add({"1", "Ян", "8", "27", "20", "00:40:00", "досрочно"});
    standings.Add({"2", "Ли", "9", "5", "3", "00:02:00", "прервано"});
    return standings;
}

const std::vector<std::vector<std::string>> kShortRows = {
    {"1", "Ян", "8", "27", "20", "00:40:00", "досрочно"},
    {"2", "Ли", "9", "5", "3", "00:02:00", "прервано"}};

TEST(Standings, CopyHoldsItsOwnTexts) {
    auto original = std::make_unique<Standings>(ShortRows());
    Standings copy = *original;
    Standings assigned;
    assigned = *original;
    original.reset();
    EXPECT_EQ(AllTexts(copy), kShortRows);
    EXPECT_EQ(AllTexts(assigned), kShortRows);
}

TEST(Standings, MoveHoldsItsOwnTexts) {
    auto original = std::make_unique<Standings>(ShortRows());
    Standings moved = std::move(*original);
    original.reset();
    EXPECT_EQ(AllTexts(moved), kShortRows);
    Standings assigned;
    assigned = std::move(moved);
    EXPECT_EQ(AllTexts(assigned), kShortRows);
}

TEST(Standings, RowsReadWhileAddingStaySound) {
    Standings standings;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {  // enough to make the text grow, and move, many times
        std::string names(static_cast<size_t>(i % 40), static_cast<char>('a' + i % 26));
        standings.Add({std::to_string(i + 1), names, "8", "27", "1", "00:00:00", "досрочно"});
        expected.push_back(names);
    }
    for (size_t r = 0; r < standings.size(); ++r) EXPECT_EQ(standings.Row(r).Names, expected[r]);
}

ResultEntry Entry(std::string names, RunRecord run) { return {{names, "8 Б", "27"}, run, 0, 0}; }

TEST(MakeStandings, ShowsTheTextsAsTheLinesHoldThem) {
    const std::vector<ResultEntry> entries = {
        Entry("финиш", {kStageFinished, 52 * 60 + 30, Ending::TimeUp}),
        Entry("этап", {12, 41 * 60 + 7, Ending::Early}),
        Entry("прерван", {7, 30 * 60, Ending::Interrupted}),
        Entry("час до старта", {0, -1, Ending::TimeUp}),
        Entry("не начат", {0, -1, Ending::NotStarted}),
    };
    std::vector<RankedEntry> ranked;
    for (size_t i = 0; i < entries.size(); ++i) ranked.push_back({i + 1, &entries[i]});
    ranked[4].Place = 4;  // the never-begun share a place
    Standings standings = MakeStandings(ranked);
    EXPECT_EQ(AllTexts(standings),
              (std::vector<std::vector<std::string>>{
                  {"1", "финиш", "8 Б", "27", "Эрудион завершен", "00:52:30", "Время истекло!"},
                  {"2", "этап", "8 Б", "27", "12", "00:41:07", "досрочно"},
                  {"3", "прерван", "8 Б", "27", "7", "00:30:00", "прервано"},
                  {"4", "час до старта", "8 Б", "27", "", "", "Время истекло!"},
                  {"4", "не начат", "8 Б", "27", "", "", "не начат"},
              }));
    EXPECT_EQ(SummaryText(Summarize(ranked)),
              "Итого 5: «досрочно» 1, «Время истекло!» 2, «прервано» 1, «не начат» 1; "
              "«Эрудион завершен» 1");
}

}  // namespace
}  // namespace erudion::standings
