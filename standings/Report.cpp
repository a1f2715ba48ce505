/*
 * Copies the ranked entries into one text block with rows of views over it, then renders such rows
 * as a terminal table, a CSV file or an HTML page. MakeStandings runs first; the three formatters
 * just read its rows, so the Text behind them must stay alive and unchanged meanwhile. Table, CSV
 * and page take their cells through one function that fixes the column order, and each has its own
 * helper that replaces or escapes characters its format cannot hold as they are.
 */
#include "standings/Report.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "quiz/Texts.h"
#include "results/Cp1251.h"

namespace erudion::standings {

namespace {

constexpr std::string_view kNotStartedEnding = "не начат";
// The column count follows the headings. A heading added without a matching item in Cells and
// kCellClass still compiles, but leaves an empty cell and class name, because missing array
// elements are value-initialized.
constexpr size_t kColumns = std::size(kHeadings);

std::string_view WithoutLeadingSpaces(std::string_view text) {
    // For a text of nothing but spaces the search gives npos; the minimum turns that into the
    // size, so substr returns an empty view instead of throwing.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::array<std::string_view, kColumns> Cells(const StandingsRow& row) {
    return {row.Place, row.Names, row.Class, row.School, row.Stage, row.Time, row.Ending};
}

// Characters of UTF-8 text; every character the results files can hold takes one column.
size_t Width(std::string_view utf8) {
    // Bytes less continuation bytes (10xxxxxx), eight at a time.
    constexpr uint64_t kHigh = 0x8080808080808080u;
    size_t continuation = 0, i = 0;
    for (; i + 8 <= utf8.size(); i += 8) {
        uint64_t word;
        // memcpy reads the eight bytes at whatever alignment the text has.
        std::memcpy(&word, utf8.data() + i, 8);
        // The shift brings bit 6 of each byte under its bit 7, so a high bit survives only for the
        // pattern 10xxxxxx. The bit that crosses into the next byte lands in bit 0 and is masked
        // off. For "Ж" (D0 96), D0 has bit 6 set and is not counted, 96 is, and the width is 2 - 1
        // = 1.
        continuation += std::popcount(word & ~(word << 1) & kHigh);
    }
    for (; i < utf8.size(); ++i)
        continuation += (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
    return utf8.size() - continuation;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// One byte is replaced by one byte, so the width measured on the original text still holds for the
// padding. Bytes of multibyte characters are 0x80 or above and pass unchanged.
void AppendShown(std::string& out, std::string_view text) {
    if (std::none_of(text.begin(), text.end(), IsControl)) {
        out.append(text);
        return;
    }
    for (char c : text) out.push_back(IsControl(c) ? '?' : c);
}

void AppendCsvField(std::string& out, std::string_view field) {
    // A field with none of these goes out bare. Otherwise it is wrapped and inner quotes are
    // doubled: Иванов "Ваня" becomes "Иванов ""Ваня""".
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

// Working byte by byte is enough, since UTF-8 uses no ASCII byte inside a multibyte character. CR
// and LF also become "?" here, so a cell stays on one line.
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

// The selectors must match the class names that FormatHtml writes. The text goes into the page
// unescaped, so a "<" or "&" here would break its well-formedness.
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

Standings MakeStandings(const std::vector<RankedEntry>& ranked) {
    // The entries are visited in ranked order, scattered in memory: they are read once, into one
    // text in row order, so that the formats that follow read memory in sequence.
    Standings standings;
    struct Span {
        uint32_t At, Size;
    };
    // Offsets rather than views are kept while the text grows, because an append may reallocate it
    // and leave earlier views dangling. They are 32-bit, which limits the whole text to 4 GiB.
    std::vector<std::array<Span, kColumns>> spans(ranked.size());
    std::string& text = standings.Text;
    auto put = [&text](std::string_view piece) {
        Span span{static_cast<uint32_t>(text.size()), static_cast<uint32_t>(piece.size())};
        text.append(piece);
        return span;
    };
    // The positions here are the codes 0, 1 and 2 stored in the ending vector below. These views
    // refer to constants, not to the standings' Text.
    std::array<std::string_view, 3> endings = {
        WithoutLeadingSpaces(kNoteEarly), WithoutLeadingSpaces(kNoteTimeUp), kNotStartedEnding};
    std::vector<uint8_t> ending(ranked.size());
    text.reserve(ranked.size() * 160);  // a guess; growing costs little more
    // Room for the 20 digits of the largest 64-bit number and the terminating zero. The buffer is
    // reused for each row, which works because put copies it at once.
    char place[24];
    // Reading ahead: the entry a few rows on, and the texts of the one after the next.
    constexpr size_t kEntryAhead = 16, kTextAhead = 8;
    for (size_t r = 0; r < ranked.size(); ++r) {
        // The entry is fetched at the longer distance so that it has likely arrived when the
        // shorter one reads its string pointers. Both bounds tests are needed, as ranked itself is
        // read at those indexes.
        if (r + kEntryAhead < ranked.size()) __builtin_prefetch(ranked[r + kEntryAhead].Entry);
        if (r + kTextAhead < ranked.size()) {
            const ResultEntry& ahead = *ranked[r + kTextAhead].Entry;
            __builtin_prefetch(ahead.Who.Names.data());
            __builtin_prefetch(ahead.Run.CurrentStage.data());
            __builtin_prefetch(ahead.Run.FinishNote.data());
        }
        const ResultEntry& entry = *ranked[r].Entry;
        auto& span = spans[r];
        span[0] =
            put({place,
                 static_cast<size_t>(std::snprintf(place, sizeof place, "%zu", ranked[r].Place))});
        span[1] = put(entry.Who.Names);
        span[2] = put(entry.Who.Class);
        span[3] = put(entry.Who.School);
        // The stored stage "0" would look like a real stage, so stage and time are left blank. An
        // empty stage takes the other branch: it ranks in the same group but keeps the ending
        // given by its note.
        if (entry.Run.CurrentStage == kStageNotStarted) {
            span[4] = span[5] = {};
            ending[r] = 2;
        } else {
            span[4] = put(entry.Run.CurrentStage);
            span[5] = put(entry.Run.RecordedTime);
            // The parser gives a line that is not in the not-started form one of two notes, so
            // whatever is not the early one means the time ran out.
            ending[r] = entry.Run.FinishNote == kNoteEarly ? 0 : 1;
        }
    }
    standings.Rows.resize(ranked.size());
    // Views are made only now that the text has its final size and will not move again.
    std::string_view all = text;
    for (size_t r = 0; r < ranked.size(); ++r) {
        auto view = [&](size_t c) { return all.substr(spans[r][c].At, spans[r][c].Size); };
        standings.Rows[r] = {view(0), view(1), view(2),           view(3),
                             view(4), view(5), endings[ending[r]]};
    }
    return standings;
}

std::string FormatTable(const std::vector<StandingsRow>& rows) {
    // Widths start from the headings, so a column is never narrower than its title and an empty
    // list still gives a heading and a rule.
    std::array<size_t, kColumns> widths{};
    for (size_t c = 0; c < kColumns; ++c) widths[c] = Width(kHeadings[c]);
    // Each cell's width, measured once.
    std::vector<std::array<uint32_t, kColumns>> cellWidths(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        auto cells = Cells(rows[r]);
        for (size_t c = 0; c < kColumns; ++c) {
            cellWidths[r][c] = static_cast<uint32_t>(Width(cells[c]));
            widths[c] = std::max<size_t>(widths[c], cellWidths[r][c]);
        }
    }
    std::string out;
    out.reserve((rows.size() + 2) * 120);
    auto appendRow = [&](const std::array<std::string_view, kColumns>& cells,
                         const std::array<uint32_t, kColumns>& cellWidth) {
        for (size_t c = 0; c < kColumns; ++c) {
            std::string_view text = cells[c];
            // The subtraction cannot wrap: widths[c] is the maximum over the headings and these
            // same cell widths.
            size_t pad = widths[c] - cellWidth[c];
            if (c == 0) {  // the place, right-aligned
                out.append(pad, ' ');
                AppendShown(out, text);
            } else {
                out.append("  ");
                AppendShown(out, text);
                // The last column is not padded, which keeps trailing spaces off the lines.
                if (c + 1 < kColumns) out.append(pad, ' ');
            }
        }
        out.push_back('\n');
    };
    std::array<std::string_view, kColumns> headings;
    std::array<uint32_t, kColumns> headingWidths;
    for (size_t c = 0; c < kColumns; ++c) {
        headings[c] = kHeadings[c];
        headingWidths[c] = static_cast<uint32_t>(Width(kHeadings[c]));
    }
    appendRow(headings, headingWidths);
    std::string rule;
    for (size_t c = 0; c < kColumns; ++c) {
        if (c > 0) rule.append("  ");
        // The dash takes three bytes in UTF-8 but one column, so it is appended as a string once
        // per column of width.
        for (size_t i = 0; i < widths[c]; ++i) rule.append("─");
    }
    out.append(rule).push_back('\n');
    for (size_t r = 0; r < rows.size(); ++r) appendRow(Cells(rows[r]), cellWidths[r]);
    return out;
}

std::string FormatCsv(const std::vector<StandingsRow>& rows) {
    std::string utf8;
    utf8.reserve((rows.size() + 1) * 80);
    // The callable maps a column index to its text, so the heading and the data rows share the
    // same separators and quoting.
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
        appendRow([&](size_t c) { return cells[c]; });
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
        // Places can be shared: after two rows at place 1 the next is at place 3, so both firsts
        // are marked and no row gets place-2. Since Place is one of three plain digits here, it
        // can enter the class attribute without escaping.
        bool medal = row.Place == "1" || row.Place == "2" || row.Place == "3";
        out.append("<tr");
        if (medal) out.append(" class=\"place-").append(row.Place).append("\"");
        out.append(">");
        auto cells = Cells(row);
        for (size_t c = 0; c < kColumns; ++c) {
            out.append("<td class=\"").append(kCellClass[c]).append("\">");
            if (c == 0 && medal) out.append("<span class=\"medal\">");
            AppendXml(out, cells[c]);
            if (c == 0 && medal) out.append("</span>");
            out.append("</td>");
        }
        out.append("</tr>\n");
    }
    out.append("</tbody>\n</table>\n</body>\n</html>\n");
    return out;
}

}  // namespace erudion::standings
