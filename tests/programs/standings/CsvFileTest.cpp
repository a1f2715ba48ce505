// CSV cells: quoted where a spreadsheet would split or trim them, and made plain text where a
// spreadsheet would run them as a formula. (csv_in_libreoffice_test.py opens such a file in
// LibreOffice itself.)
#include <gtest/gtest.h>

#include <sstream>

#include "programs/standings/CsvFile.h"
#include "sys/Cp1251.h"

namespace erudion::standings {
namespace {

// Runs a table of texts through AppendCsvField, one test for each row, then a single entry through
// WriteCsv to check a whole file. The cell tests compare UTF-8 text; the file test compares bytes
// after conversion to Windows-1251. The cell rules are thus pinned alone first, then as WriteCsv
// applies them.
struct CellCase {
    const char* Name;
    std::string Text;
    std::string Written;
};

// A formula cell gets both an apostrophe and quotes: =1+1 holds no separator, yet is written
// "'=1+1". The sign counts only as the first character, so 8-1 and 8=8 stay bare.
const CellCase kCells[] = {
    {"plain", "Петров Илья", "Петров Илья"},
    {"empty", "", ""},
    {"class_with_a_hyphen_inside", "8-1", "8-1"},
    {"time", "00:41:07", "00:41:07"},
    {"number", "027", "027"},
    {"separator_inside", "Ли; Ким", "\"Ли; Ким\""},
    {"quote_inside", "Команда \"Ёж\"", "\"Команда \"\"Ёж\"\"\""},
    {"edge_spaces", " 8 ", "\" 8 \""},
    {"line_break_inside", "a\nb", "\"a\nb\""},
    {"formula", "=1+1", "\"'=1+1\""},
    {"hyperlink", "=HYPERLINK(\"http://x\";\"жми\")",
     "\"'=HYPERLINK(\"\"http://x\"\";\"\"жми\"\")\""},
    {"plus", "+7 999", "\"'+7 999\""},
    {"minus", "-1", "\"'-1\""},
    {"minus_in_names", "-=Команда=-", "\"'-=Команда=-\""},
    {"at", "@SUM(A1)", "\"'@SUM(A1)\""},
    {"tab", "\t=1+1", "\"'\t=1+1\""},
    {"carriage_return", "\r=1+1", "\"'\r=1+1\""},
    {"formula_sign_not_first", "8=8", "8=8"},
    {"apostrophe_first", "'=1", "'=1"},
};

class CsvCell : public testing::TestWithParam<CellCase> {};

TEST_P(CsvCell, IsWrittenSoASpreadsheetShowsTheText) {
    std::string out;
    AppendCsvField(out, GetParam().Text);
    EXPECT_EQ(out, GetParam().Written);
}

// GoogleTest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cells, CsvCell, testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WriteCsv, HeadingThenRowsInWindows1251WithCrLf) {
    Standings standings;
    // The name begins with = so that the row shows the cell rules at work inside WriteCsv.
    standings.Add({"1", "=Ёж", "8", "27", "Эрудион завершен", "00:40:00", "досрочно"});
    std::ostringstream out;
    WriteCsv(out, standings);
    EXPECT_EQ(out.str(), Utf8ToCp1251("Место;Участники;Класс;Школа;Этап;Время;Итог\r\n"
                                      "1;\"'=Ёж\";8;27;Эрудион завершен;00:40:00;досрочно\r\n"));
}

}  // namespace
}  // namespace erudion::standings
