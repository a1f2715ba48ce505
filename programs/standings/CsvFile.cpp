#include "programs/standings/CsvFile.h"

#include "core/formats/Csv.h"
#include "programs/standings/ChunkedWriter.h"
#include "sys/Cp1251.h"

namespace erudion::standings {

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
