#include "programs/standings/CsvFile.h"

#include "programs/standings/ChunkedWriter.h"
#include "sys/Cp1251.h"

namespace erudion::standings {

namespace {

// What spreadsheet programs start a formula with, and what they step over before one.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
    bool formula = !field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos;
    bool quote = formula || field.find_first_of(";\"\r\n") != std::string_view::npos ||
                 (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out.append(field);
        return;
    }
    out.push_back('"');
    if (formula) out.push_back('\'');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void WriteCsv(std::ostream& out, const Standings& standings) {
    // Every text came out of Windows-1251 files, so the code page holds all of it.
    ChunkedWriter writer(out, &Utf8ToCp1251);
    std::string& text = writer.Text();
    auto appendRow = [&](const auto& cells) {
        for (size_t c = 0; c < kColumns; ++c) {
            if (c > 0) text.push_back(';');
            AppendCsvField(text, cells[c]);
        }
        text.append("\r\n");
        writer.RowEnd();
    };
    appendRow(kHeadings);
    for (size_t r = 0; r < standings.size(); ++r) appendRow(standings.Row(r).Cells());
    writer.Flush();
}

}  // namespace erudion::standings
