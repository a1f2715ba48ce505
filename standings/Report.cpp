#include "standings/Report.h"

#include <array>

#include "quiz/Texts.h"
#include "results/Cp1251.h"

namespace erudion::standings {

namespace {

constexpr std::string_view kNotStartedEnding = "не начат";
constexpr size_t kColumns = std::size(kHeadings);

std::string_view WithoutLeadingSpaces(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::array<const std::string*, kColumns> Cells(const StandingsRow& row) {
    return {&row.Place, &row.Names, &row.Class, &row.School, &row.Stage, &row.Time, &row.Ending};
}

// Characters of UTF-8 text; every character the results files can hold takes one column.
size_t Width(std::string_view utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

void AppendShown(std::string& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
}

void AppendCsvField(std::string& out, std::string_view field) {
    bool quote = field.find_first_of(";\"\r\n") != std::string_view::npos ||
                 (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendXml(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            default:
                // XML admits no control characters but tab, CR and LF.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
                out.push_back(c);
        }
    }
}

constexpr std::string_view kStyle = R"(
body { font-family: "Segoe UI", Arial, sans-serif; font-size: 28px; margin: 1em 2em;
       background: #fff; color: #111; }
h1 { font-size: 2em; margin: 0 0 0.2em; }
p.selection { font-size: 1.1em; margin: 0 0 0.8em; color: #444; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.25em 0.6em; border-bottom: 2px solid #ccc; text-align: left; }
th { background: #234; color: #fff; }
td.place { text-align: center; font-weight: bold; width: 3.5em; }
td.time { font-variant-numeric: tabular-nums; white-space: nowrap; }
tr.place-1 { background: #ffe680; font-weight: bold; }
tr.place-2 { background: #e3e6ea; font-weight: bold; }
tr.place-3 { background: #f3c99c; font-weight: bold; }
span.medal { display: inline-block; min-width: 1.6em; line-height: 1.6em; border-radius: 50%;
             color: #fff; }
tr.place-1 span.medal { background: #c9a000; }
tr.place-2 span.medal { background: #8a939c; }
tr.place-3 span.medal { background: #b0682a; }
)";

}  // namespace

std::vector<StandingsRow> MakeRows(const std::vector<RankedEntry>& ranked) {
    std::vector<StandingsRow> rows;
    rows.reserve(ranked.size());
    for (const RankedEntry& item : ranked) {
        const ResultEntry& entry = *item.Entry;
        StandingsRow row{std::to_string(item.Place),
                         entry.Who.Names,
                         entry.Who.Class,
                         entry.Who.School,
                         {},
                         {},
                         {}};
        if (entry.Run.CurrentStage == kStageNotStarted) {
            row.Ending = kNotStartedEnding;
        } else {
            row.Stage = entry.Run.CurrentStage;
            row.Time = entry.Run.RecordedTime;
            row.Ending = WithoutLeadingSpaces(entry.Run.FinishNote);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string FormatTable(const std::vector<StandingsRow>& rows) {
    std::array<size_t, kColumns> widths{};
    for (size_t c = 0; c < kColumns; ++c) widths[c] = Width(kHeadings[c]);
    for (const StandingsRow& row : rows) {
        auto cells = Cells(row);
        for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(*cells[c]));
    }
    std::string out;
    out.reserve((rows.size() + 2) * 120);
    auto appendRow = [&](auto cell) {
        for (size_t c = 0; c < kColumns; ++c) {
            std::string_view text = cell(c);
            size_t pad = widths[c] - Width(text);
            if (c == 0) {  // the place, right-aligned
                out.append(pad, ' ');
                AppendShown(out, text);
            } else {
                out.append("  ");
                AppendShown(out, text);
                if (c + 1 < kColumns) out.append(pad, ' ');
            }
        }
        out.push_back('\n');
    };
    appendRow([](size_t c) { return kHeadings[c]; });
    std::string rule;
    for (size_t c = 0; c < kColumns; ++c) {
        if (c > 0) rule.append("  ");
        for (size_t i = 0; i < widths[c]; ++i) rule.append("─");
    }
    out.append(rule).push_back('\n');
    for (const StandingsRow& row : rows) {
        auto cells = Cells(row);
        appendRow([&](size_t c) { return std::string_view(*cells[c]); });
    }
    return out;
}

std::string FormatCsv(const std::vector<StandingsRow>& rows) {
    std::string utf8;
    utf8.reserve((rows.size() + 1) * 80);
    auto appendRow = [&](auto cell) {
        for (size_t c = 0; c < kColumns; ++c) {
            if (c > 0) utf8.push_back(';');
            AppendCsvField(utf8, cell(c));
        }
        utf8.append("\r\n");
    };
    appendRow([](size_t c) { return kHeadings[c]; });
    for (const StandingsRow& row : rows) {
        auto cells = Cells(row);
        appendRow([&](size_t c) { return std::string_view(*cells[c]); });
    }
    // Every text came out of Windows-1251 files, so the code page holds all of it.
    return Utf8ToCp1251(utf8);
}

std::string FormatHtml(const std::vector<StandingsRow>& rows, const std::string& subtitle) {
    static constexpr std::string_view kCellClass[kColumns] = {"place", "names", "class", "school",
                                                              "stage", "time",  "ending"};
    std::string out;
    out.reserve(2048 + rows.size() * 300);
    out.append(
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" xml:lang=\"ru\">\n"
        "<head>\n<meta charset=\"utf-8\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        "<title>Эрудион — итоги</title>\n<style>");
    out.append(kStyle);
    out.append("</style>\n</head>\n<body>\n<h1>Эрудион — итоги</h1>\n");
    if (!subtitle.empty()) {
        out.append("<p class=\"selection\">");
        AppendXml(out, subtitle);
        out.append("</p>\n");
    }
    out.append("<table>\n<thead><tr>");
    for (std::string_view heading : kHeadings) out.append("<th>").append(heading).append("</th>");
    out.append("</tr></thead>\n<tbody>\n");
    for (const StandingsRow& row : rows) {
        bool medal = row.Place == "1" || row.Place == "2" || row.Place == "3";
        out.append("<tr");
        if (medal) out.append(" class=\"place-").append(row.Place).append("\"");
        out.append(">");
        auto cells = Cells(row);
        for (size_t c = 0; c < kColumns; ++c) {
            out.append("<td class=\"").append(kCellClass[c]).append("\">");
            if (c == 0 && medal) out.append("<span class=\"medal\">");
            AppendXml(out, *cells[c]);
            if (c == 0 && medal) out.append("</span>");
            out.append("</td>");
        }
        out.append("</tr>\n");
    }
    out.append("</tbody>\n</table>\n</body>\n</html>\n");
    return out;
}

}  // namespace erudion::standings
