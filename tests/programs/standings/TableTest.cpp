// The terminal table: every column starts at the same character on every line, Cyrillic or not,
// and the table fits a console window of 80 columns, texts too long for it going on in the
// lines below within their column.
#include <gtest/gtest.h>

#include <sstream>

#include "programs/standings/TerminalTable.h"

namespace erudion::standings {
namespace {

// The characters of UTF-8 text, one string each.
std::vector<std::string> Characters(std::string_view utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) out.emplace_back();
        out.back().push_back(utf8[i]);
    }
    return out;
}

std::string Join(const std::vector<std::string>& characters, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < std::min(to, characters.size()); ++i) text += characters[i];
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The table as a reader takes it in: the columns where the headings begin (the place's column
// ends two characters before the names'), each row's cells gathered from its lines (a line
// with no place goes on with the row above; its pieces joined by one space), and the widest
// line in characters.
struct ReadBack {
    std::vector<std::array<std::string, kColumns>> Rows;
    std::vector<size_t> Lines;  // lines per row
    size_t Widest = 0;
};

ReadBack Read(const std::string& table) {
    std::istringstream in(table);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Characters(line));
    ReadBack read;
    if (lines.size() < 2) {
        ADD_FAILURE() << "no heading and rule:\n" << table;
        return read;
    }
    for (const auto& line : lines) read.Widest = std::max(read.Widest, line.size());
    const std::string heading = Join(lines[0], 0, lines[0].size());
    std::array<size_t, kColumns + 1> start{};
    for (size_t c = 1; c < kColumns; ++c) {
        const size_t at = heading.find("  " + std::string(kHeadings[c]));
        if (at == std::string::npos) {
            ADD_FAILURE() << "no heading " << kHeadings[c] << " in: " << heading;
            return read;
        }
        start[c] = Characters(heading.substr(0, at)).size() + 2;
    }
    start[kColumns] = SIZE_MAX;
    EXPECT_EQ(Trimmed(Join(lines[0], 0, start[1] - 2)), kHeadings[0]) << heading;
    for (size_t i = 2; i < lines.size(); ++i) {
        const auto& line = lines[i];
        std::array<std::string, kColumns> cells;
        for (size_t c = 0; c < kColumns; ++c) {
            if (c > 0) {
                EXPECT_EQ(Join(line, start[c] - 2, start[c]).find_first_not_of(' '),
                          std::string::npos)
                    << "a text runs into the gap before " << kHeadings[c] << ": "
                    << Join(line, 0, line.size());
            }
            const size_t end = c + 1 < kColumns ? start[c + 1] - 2 : line.size();
            cells[c] = Trimmed(Join(line, start[c], end));
        }
        if (!cells[0].empty() || read.Rows.empty()) {
            read.Rows.push_back(cells);
            read.Lines.push_back(1);
            continue;
        }
        for (size_t c = 0; c < kColumns; ++c) {
            if (cells[c].empty()) continue;
            std::string& cell = read.Rows.back()[c];
            cell += (cell.empty() ? "" : " ") + cells[c];
        }
        ++read.Lines.back();
    }
    return read;
}

std::string Table(const std::vector<StandingsRow>& rows) {
    Standings standings;
    for (const StandingsRow& row : rows) standings.Add(row);
    std::ostringstream written;
    WriteTable(written, standings);
    return written.str();
}

std::array<std::string, kColumns> TextsOf(const StandingsRow& row) {
    auto cells = row.Cells();
    std::array<std::string, kColumns> texts;
    for (size_t c = 0; c < kColumns; ++c) texts[c] = std::string(cells[c]);
    return texts;
}

TEST(WriteTable, AlignsColumnsByCharactersNotBytes) {
    const std::vector<StandingsRow> rows = {
        {"1", "Ян", "8", "27", "Эрудион завершен", "00:40:00", "досрочно"},
        {"2", "Иванова Мария Петровна, Ли", "11 Б", "лицей № 2", "12", "00:41:07", "досрочно"},
        {"10", "John Smith", "9", "5", "3", "00:02:00", "Время истекло!"},
        {"11", "Z", "x", "y", "", "", "не начат"},
        {"12", "Ёлкина Ё.", "7", "31", "9", "00:31:00", "прервано"},
    };
    const std::string table = Table(rows);
    const ReadBack read = Read(table);
    ASSERT_EQ(read.Rows.size(), rows.size()) << table;
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(read.Rows[r], TextsOf(rows[r])) << "row " << r << " of\n" << table;
    // Places are right-aligned under the heading's end.
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    const size_t placeEnd = Characters(line.substr(0, line.find("Место"))).size() + 5;
    for (std::getline(lines, line); std::getline(lines, line);) {
        const auto characters = Characters(line);
        if (Trimmed(Join(characters, 0, placeEnd)).empty()) continue;
        EXPECT_NE(Join(characters, placeEnd - 1, placeEnd), " ") << line;
        EXPECT_EQ(Join(characters, placeEnd, placeEnd + 2), "  ") << line;
    }
}

// A console window is 80 columns wide, and the classic Windows console begins a new line
// after a line that fills it exactly (an empty line would follow each full one): every line
// is at most 79 characters long.
constexpr size_t kConsoleLine = 79;

struct FitCase {
    const char* Name;
    std::vector<StandingsRow> Rows;
    bool BreaksAtSpaces;  // every word fits its column: pieces are whole words
};

void PrintTo(const FitCase& row, std::ostream* out) { *out << row.Name; }

const StandingsRow kShort = {"1", "Ян", "8", "27", "Эрудион завершен", "00:40:00", "досрочно"};

const FitCase kFitCases[] = {
    {"team_of_four",
     {kShort,
      {"2", "Иванова Мария Петровна, Сидоров Пётр Алексеевич, Ли Ян, Ёлкина Ё. Ю.", "10 А класс",
       "лицей № 2", "Эрудион завершен", "00:52:30", "Время истекло!"},
      {"3", "Петров Илья, Орлова Вера", "8", "27", "12", "00:41:07", "прервано"}},
     true},
    {"word_longer_than_its_column",
     {{"1", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "8",
       "Гимназия_имени_А._С._Пушкина_№_1", "Эрудион завершен", "00:40:00", "Время истекло!"},
      kShort},
     false},
    {"every_text_column_long",
     {{"1", "Сидорова  Анна,  Кузнецов Пётр и все их друзья из параллельного класса",
       "11 класс физико-математический", "школа № 1234 с углублённым изучением языков", "20",
       "00:59:59", "Время истекло!"},
      {"2", "Ли", "11 класс физико-математический", "5", "", "", "не начат"}},
     false},
    {"one_character_too_wide",  // 80 characters wide as it was
     {kShort,
      {"2", "Орлова Вера, Ли", "8", "27", "Эрудион завершен", "00:40:00", "Время истекло!"}},
     true},
    {"many_places",
     {{"100000", "Иванова Мария Петровна и Сидоров Пётр Алексеевич", "10 Б", "1234",
       "Эрудион завершен", "00:40:00", "Время истекло!"}},
     true},
};

class FitsAConsole : public testing::TestWithParam<FitCase> {};

TEST_P(FitsAConsole, EveryTextWholeInItsColumn) {
    const FitCase& fit = GetParam();
    const std::string table = Table(fit.Rows);
    const ReadBack read = Read(table);
    EXPECT_LE(read.Widest, kConsoleLine) << table;
    ASSERT_EQ(read.Rows.size(), fit.Rows.size()) << table;
    for (size_t r = 0; r < fit.Rows.size(); ++r) {
        const auto texts = TextsOf(fit.Rows[r]);
        for (size_t c = 0; c < kColumns; ++c) {
            // Nothing is lost: the pieces hold every character; a break drops only spaces.
            EXPECT_EQ(WithoutSpaces(read.Rows[r][c]), WithoutSpaces(texts[c]))
                << "row " << r << ", " << kHeadings[c] << " in\n"
                << table;
            if (fit.BreaksAtSpaces) {
                EXPECT_EQ(read.Rows[r][c], texts[c])
                    << "row " << r << ", " << kHeadings[c] << " broken inside a word in\n"
                    << table;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WriteTable, FitsAConsole, testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A table that fits is written as it always was: one line per row, each column as wide as its
// widest text.
TEST(WriteTable, TableThatFitsIsNotWrapped) {
    const std::vector<StandingsRow> rows = {
        kShort,
        {"2", "Петров Илья, Ли Ян", "8", "27", "12", "00:41:07", "досрочно"},
        {"3", "Ли", "9", "5", "", "", "не начат"},
    };
    const std::string table = Table(rows);
    const ReadBack read = Read(table);
    EXPECT_EQ(read.Lines, std::vector<size_t>(rows.size(), 1)) << table;
    std::istringstream lines(table);
    std::string heading;
    std::getline(lines, heading);
    EXPECT_EQ(heading, "Место  Участники           Класс  Школа  Этап              Время     Итог");
}

}  // namespace
}  // namespace erudion::standings
