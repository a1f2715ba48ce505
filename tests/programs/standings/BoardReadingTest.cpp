// The live board reading a results folder again and again: which files it opens (those written
// in the last hours, or all of them), that it reads only what was added since its last update,
// a line only once it is whole, and a file put in another's place from its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/formats/Journal.h"
#include "programs/standings/LiveBoard.h"
#include "programs/standings/TerminalTable.h"
#include "store/RunJournal.h"
#include "tests/programs/standings/StandingsTesting.h"

namespace erudion::standings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the board says of the line kCut.
const std::string kCutProblem = ": " + std::string(Describe(LineError::NoEnding));

// The names of the board's rows, in the order of the alphabet (the board's own is the
// standings').
std::vector<std::string> Names(const Board& board) {
    std::vector<std::string> names;
    for (const BoardRow& row : board.Rows) names.push_back(row.Who.Names);
    std::sort(names.begin(), names.end());
    return names;
}

LiveOptions BoardOf(const TempFolder& temp) {
    LiveOptions options;
    options.Folder = Utf8Of(temp.Path());
    options.Open = false;
    return options;
}

// Sets when `file` was last written to `age` before now.
void WrittenAgo(const fs::path& file, std::chrono::hours age) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

void Append(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::app).write(bytes.data(), bytes.size());
}

struct WindowCase {
    const char* Name;
    std::chrono::hours Age;  // how long ago the file was last written
    int Hours;
    bool All;
    bool Shown;
};

void PrintTo(const WindowCase& row, std::ostream* out) { *out << row.Name; }

const WindowCase kWindowCases[] = {
    {"written_today", 1h, kBoardHours, false, true},
    {"within_twelve_hours", 11h, kBoardHours, false, true},
    {"thirteen_hours_ago", 13h, kBoardHours, false, false},
    {"last_year", 24h * 300, kBoardHours, false, false},
    {"older_than_fewer_hours", 3h, 2, false, false},
    {"within_more_hours", 40h, 48, false, true},
    {"last_year_with_all", 24h * 300, kBoardHours, true, true},
};

class BoardWindow : public testing::TestWithParam<WindowCase> {};

// A file not written within the window is not opened at all: neither its lines nor the problem
// of its bad line are shown. A run in play is shown whatever the window.
TEST_P(BoardWindow, OpensOnlyTheFilesWrittenWithinIt) {
    const WindowCase& row = GetParam();
    TempFolder temp;
    const fs::path file = temp.Write(
        "pc1/res_27.txt", Line("Петров Илья") + "\r\n" + kCut + Line("Орлова Вера") + "\r\n");
    WrittenAgo(file, row.Age);
    JournalRecord record;
    record.who = {"Сидорова Анна", "8", "27"};
    record.run = {"3", "00:10:00", "   досрочно"};
    record.clock = "00:11:00";
    record.updated = "2026-12-15T09:20:00Z";
    temp.Write(".erudion-PC1-0123456789abcdef.run", FormatJournal(record));

    LiveOptions options = BoardOf(temp);
    options.Hours = row.Hours;
    options.All = row.All;
    LiveBoard board(options);
    const Board made = board.Read(std::chrono::system_clock::now());
    if (row.Shown) {
        EXPECT_EQ(Names(made),
                  (std::vector<std::string>{"Орлова Вера", "Петров Илья", "Сидорова Анна"}));
        ASSERT_EQ(made.Problems.size(), 1u);
        EXPECT_EQ(made.Problems[0],
                  Utf8Of(fs::path("pc1/res_27.txt").make_preferred()) + ":2" + kCutProblem);
        EXPECT_EQ(board.LastRead().FilesOpened, 1u);
        EXPECT_EQ(board.LastRead().BytesRead, fs::file_size(file));
    } else {
        EXPECT_EQ(Names(made), std::vector<std::string>{"Сидорова Анна"});
        EXPECT_EQ(made.Problems, std::vector<std::string>{});
        EXPECT_EQ(board.LastRead().FilesOpened, 0u);
        EXPECT_EQ(board.LastRead().BytesRead, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(LiveBoard, BoardWindow, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file written again after it left the window is read again, whole.
TEST(LiveBoard, AFileWrittenAgainComesBackWhole) {
    TempFolder temp;
    const fs::path file = temp.Write("res_27.txt", Line("Петров Илья") + "\r\n");
    WrittenAgo(file, 24h * 300);
    LiveBoard board(BoardOf(temp));
    EXPECT_EQ(Names(board.Read(std::chrono::system_clock::now())), std::vector<std::string>{});
    Append(file, Line("Орлова Вера") + "\r\n");
    EXPECT_EQ(Names(board.Read(std::chrono::system_clock::now())),
              (std::vector<std::string>{"Орлова Вера", "Петров Илья"}));
    EXPECT_EQ(board.LastRead().BytesRead, fs::file_size(file));
}

// Each update reads only what was appended since the last one; the lines before stay shown.
TEST(LiveBoard, ReadsOnlyWhatWasAppended) {
    TempFolder temp;
    const std::string first = Line("Петров Илья") + "\r\n";
    const fs::path file = temp.Write("res_27.txt", first);
    temp.Write("res_31.txt", Line("Орлова Вера", "31") + "\r\n");
    LiveBoard board(BoardOf(temp));
    EXPECT_EQ(Names(board.Read(std::chrono::system_clock::now())).size(), 2u);

    EXPECT_EQ(Names(board.Read(std::chrono::system_clock::now())).size(), 2u);
    EXPECT_EQ(board.LastRead().BytesRead, 0u);

    const std::string added = Line("Сидорова Анна") + "\r\n" + kCut;
    Append(file, added);
    const Board made = board.Read(std::chrono::system_clock::now());
    EXPECT_EQ(board.LastRead().BytesRead, added.size());
    EXPECT_EQ(Names(made),
              (std::vector<std::string>{"Орлова Вера", "Петров Илья", "Сидорова Анна"}));
    // The line numbers go on from those read before.
    EXPECT_EQ(made.Problems, std::vector<std::string>{"res_27.txt:3" + kCutProblem});
}

// A line written in two parts is taken once, when its end has come, with its own number.
TEST(LiveBoard, TakesALineOnlyOnceItsEndIsWritten) {
    TempFolder temp;
    const fs::path file = temp.Write("res_27.txt", Line("Петров Илья") + "\r\n");
    LiveBoard board(BoardOf(temp));
    board.Read(std::chrono::system_clock::now());

    const std::string line = Line("Орлова Вера") + "\r\n";
    const size_t half = line.size() / 2;
    Append(file, line.substr(0, half));
    Board made = board.Read(std::chrono::system_clock::now());
    EXPECT_EQ(Names(made), std::vector<std::string>{"Петров Илья"});
    EXPECT_EQ(made.Problems, std::vector<std::string>{});

    // Its end comes with the CR alone first: still no line.
    Append(file, line.substr(half, line.size() - half - 1));
    made = board.Read(std::chrono::system_clock::now());
    EXPECT_EQ(Names(made), std::vector<std::string>{"Петров Илья"});
    EXPECT_EQ(made.Problems, std::vector<std::string>{});

    Append(file, "\n" + kCut);
    made = board.Read(std::chrono::system_clock::now());
    EXPECT_EQ(Names(made), (std::vector<std::string>{"Орлова Вера", "Петров Илья"}));
    EXPECT_EQ(made.Problems, std::vector<std::string>{"res_27.txt:3" + kCutProblem});
    EXPECT_EQ(board.LastRead().BytesRead, 1 + kCut.size());
}

struct RewriteCase {
    const char* Name;
    bool Replaced;  // a new file renamed over the old one; else the old one cut and written anew
};

void PrintTo(const RewriteCase& row, std::ostream* out) { *out << row.Name; }

class BoardRewrittenFile : public testing::TestWithParam<RewriteCase> {};

// A file put in the place of the one read, or one shorter than what was read of it, is read
// from its start: its lines alone are shown, numbered from 1.
TEST_P(BoardRewrittenFile, IsReadAnew) {
    TempFolder temp;
    const fs::path file =
        temp.Write("res_27.txt", Line("Петров Илья") + "\r\n" + Line("Орлова Вера") + "\r\n");
    LiveBoard board(BoardOf(temp));
    EXPECT_EQ(Names(board.Read(std::chrono::system_clock::now())).size(), 2u);

    // Longer than the old when replaced (an offset kept would land inside its lines), shorter
    // when cut.
    const std::string text = GetParam().Replaced
                                 ? kCut + Line("Сидорова Анна") + "\r\n" + Line("Ли Вера") + "\r\n"
                                 : kCut + Line("Ли Вера") + "\r\n";
    if (GetParam().Replaced) {
        const fs::path other = temp.Write("new.txt", text);
        fs::rename(other, file);
    } else {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    const Board made = board.Read(std::chrono::system_clock::now());
    EXPECT_EQ(Names(made), GetParam().Replaced
                               ? (std::vector<std::string>{"Ли Вера", "Сидорова Анна"})
                               : std::vector<std::string>{"Ли Вера"});
    EXPECT_EQ(made.Problems, std::vector<std::string>{"res_27.txt:1" + kCutProblem});
    EXPECT_EQ(board.LastRead().BytesRead, text.size());
}

const RewriteCase kRewriteCases[] = {{"replaced_by_a_longer_file", true},
                                     {"cut_and_written_shorter", false}};

INSTANTIATE_TEST_SUITE_P(LiveBoard, BoardRewrittenFile, testing::ValuesIn(kRewriteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The standings are no board: they rank every line they are given, however old its file.
TEST(LiveBoard, TheStandingsStillRankEveryLine) {
    TempFolder temp;
    WrittenAgo(temp.Write("res_27.txt", kGood), 24h * 300);
    const Outcome outcome = RunCommand(temp, {"@res_27.txt"});
    EXPECT_EQ(outcome.Status, kExitOk);
    EXPECT_NE(outcome.Out.find("Петров Илья"), std::string::npos) << outcome.Out;
}

// The board's own clock minutes off the folder's (a PC at the projector reading a share whose
// server keeps another time): a journal's age is still told by the folder's clock, the one that
// stamped its time, so the run is «нет связи» after the journal's 60 s and not before, however
// far off the board's clock is, with the lines of every hour shown or of the last ones only.
struct SkewCase {
    const char* Name;
    std::chrono::seconds BoardAhead;  // the board's clock against the folder's
    std::chrono::seconds Age;         // how long ago the journal was written, by the folder's
    bool All;
    BoardState State;
};

void PrintTo(const SkewCase& row, std::ostream* out) { *out << row.Name; }

const SkewCase kSkewCases[] = {
    {"ahead_just_written", 5min, 0s, false, BoardState::Playing},
    {"ahead_written_50_s_ago", 5min, 50s, false, BoardState::Playing},
    {"ahead_written_90_s_ago", 5min, 90s, false, BoardState::Lost},
    {"behind_just_written", -5min, 0s, false, BoardState::Playing},
    {"behind_written_90_s_ago", -5min, 90s, false, BoardState::Lost},
    {"behind_written_4_min_ago_all_hours", -5min, 4min, true, BoardState::Lost},
    {"ahead_just_written_all_hours", 5min, 0s, true, BoardState::Playing},
};

class BoardClockSkew : public testing::TestWithParam<SkewCase> {};

TEST_P(BoardClockSkew, TellsAJournalsAgeByTheFolders) {
    const SkewCase& row = GetParam();
    TempFolder temp;
    JournalRecord record;
    record.who = {"Петров Илья", "8 Б", "27"};
    record.run = {"3", "00:05:00", "   досрочно"};
    record.clock = "00:05:10";
    record.updated = UtcNow();
    const fs::path journal = temp.Write(
        JournalStem("pc2", RunIdText(7)) + std::string(kJournalSuffix), FormatJournal(record));
    fs::last_write_time(journal, fs::file_time_type::clock::now() - row.Age);
    LiveOptions options = BoardOf(temp);
    options.All = row.All;
    LiveBoard board(options);
    const Board made = board.Read(std::chrono::system_clock::now() + row.BoardAhead);
    ASSERT_EQ(made.Rows.size(), 1u) << testing::PrintToString(made.Problems);
    EXPECT_EQ(StateName(made.Rows[0].State), StateName(row.State));
    EXPECT_EQ(made.Rows[0].Stage, 3);
    EXPECT_EQ(made.Problems, std::vector<std::string>{});
    // The board made nothing of its own in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(LiveBoard, BoardClockSkew, testing::ValuesIn(kSkewCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The line under the page's path says how to stop the board, within a console window's width
// counted in characters (it is Russian: twice as many bytes).
TEST(LiveBoard, TheLineOfHowToStopFitsAConsole) {
    const std::string line = StopLine();
    EXPECT_NE(line.find("Ctrl+C"), std::string::npos) << line;
    const size_t characters = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_LE(characters, kTerminalWidth) << line;
}

}  // namespace
}  // namespace erudion::standings
