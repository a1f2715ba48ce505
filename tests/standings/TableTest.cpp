// The terminal table: every column starts at the same character on every line, Cyrillic or not.
#include <gtest/gtest.h>

#include <sstream>

#include "standings/TerminalTable.h"

namespace erudion::standings {
namespace {

// Counts the bytes that do not continue a UTF-8 character, that is, those not of the form
// 10xxxxxx. "Ян" is D0 AF D0 BD, four bytes, and gives 2. The text must be valid UTF-8.
size_t Characters(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Character offset of `cell` in `line`, which must hold it.
size_t ColumnOf(const std::string& line, std::string_view cell) {
    // Finds the first occurrence only, so callers pass enough context to make it the right one.
    // EXPECT_NE does not end the function, hence the fallback to 0 below.
    size_t at = line.find(cell);
    EXPECT_NE(at, std::string::npos) << line;
    return at == std::string::npos ? 0 : Characters(std::string_view(line).substr(0, at));
}

TEST(WriteTable, AlignsColumnsByCharactersNotBytes) {
    std::vector<StandingsRow> rows = {
        {"1", "Ян", "8", "27", "Эрудион завершен", "00:40:00", "досрочно"},
        {"2", "Иванова Мария Петровна, Ли", "11 Б", "лицей № 2", "12", "00:41:07", "досрочно"},
        {"10", "John Smith", "9", "5", "3", "00:02:00", "Время истекло!"},
        {"11", "Z", "x", "y", "", "", "не начат"},
        {"12", "Ёлкина Ё.", "7", "31", "9", "00:31:00", "прервано"},
    };
    Standings standings;
    for (const StandingsRow& row : rows) standings.Add(row);
    std::ostringstream written;
    WriteTable(written, standings);
    std::istringstream table(written.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    // Stops the test on a mismatch, because lines[0] and lines[r + 2] are read without further
    // checks.
    ASSERT_EQ(lines.size(), rows.size() + 2);  // heading, rule, rows
    const std::string& heading = lines[0];
    // The numbers index the cells array below, so the two must keep the same order. Stage, index
    // 4, is not compared.
    const std::pair<std::string_view, size_t> columns[] = {
        {"Участники", 1}, {"Класс", 2}, {"Школа", 3}, {"Время", 5}, {"Итог", 6}};
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& line = lines[r + 2];
        const std::string_view cells[] = {rows[r].Place,  rows[r].Names, rows[r].Class,
                                          rows[r].School, rows[r].Stage, rows[r].Time,
                                          rows[r].Ending};
        for (auto [title, c] : columns) {
            // An empty cell leaves no text to look for; the search would match the first space in
            // the line.
            if (cells[c].empty()) continue;
            // The leading space keeps a short cell such as "8" from matching inside a longer word,
            // and + 1 steps over it: " 8" found at 29 means the cell starts at 30.
            EXPECT_EQ(ColumnOf(line, " " + std::string(cells[c])) + 1, ColumnOf(heading, title))
                << "row " << r << ", column " << title;
        }
        // Places are right-aligned under the heading's end.
        EXPECT_EQ(ColumnOf(line, std::string(rows[r].Place) + "  ") + Characters(rows[r].Place),
                  Characters("Место"));
    }
}

}  // namespace
}  // namespace erudion::standings
