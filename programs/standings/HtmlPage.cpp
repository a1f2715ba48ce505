/*
 * Renders the standings as an HTML table, one table row per standing, and supplies the text
 * escaping that the diploma page uses too. The page is assembled in the writer's string, with a
 * row end signalled after each table row and a flush at the end. The subtitle and the cells are
 * escaped on the way in, while headings, class names and styles are constants appended as they
 * are. Places 1 to 3 get a row class and a medal wrapper that the style sheet colours.
 */
#include "programs/standings/HtmlPage.h"

#include "programs/standings/ChunkedWriter.h"

namespace erudion::standings {

// For "a<b" it appends "a", then "&lt;", then "b". Apostrophes are left alone, so an attribute
// filled through this function has to be enclosed in double quotes.
void AppendXml(std::string& out, std::string_view text) {
    auto plain = [](char c) {
        // The cast matters where char is signed: the bytes of Cyrillic letters in UTF-8 would be
        // negative there, fall below 0x20 and be replaced.
        return c != '&' && c != '<' && c != '>' && c != '"' &&
               (static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    };
    // The plain run up to the next character to change goes in at once.
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && plain(text[end])) ++end;
        out.append(text.substr(at, end - at));
        if (end == text.size()) return;
        // Steps over the character handled below, so the next run starts after it and the loop
        // always advances, even when two special characters are adjacent.
        at = end + 1;
        char c = text[end];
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

namespace {

// Goes into the page unescaped, so it must contain no & or < if the page is to stay well-formed.
// Its class selectors have to match the names WriteHtml emits, both those in kCellClass and
// place-1 to place-3.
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

void WriteHtml(std::ostream& out, const Standings& standings, std::string_view subtitle) {
    // Paired by index with kHeadings and the row's Cells(), so a column that is moved or added
    // must change in all three.
    static constexpr std::string_view kCellClass[kColumns] = {"place", "names", "class", "school",
                                                              "stage", "time",  "ending"};
    ChunkedWriter writer(out);
    std::string& text = writer.Text();
    text.append(
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" xml:lang=\"ru\">\n"
        "<head>\n<meta charset=\"utf-8\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        "<title>Эрудион — итоги</title>\n<style>");
    text.append(kStyle);
    text.append("</style>\n</head>\n<body>\n<h1>Эрудион — итоги</h1>\n");
    if (!subtitle.empty()) {
        text.append("<p class=\"selection\">");
        AppendXml(text, subtitle);
        text.append("</p>\n");
    }
    text.append("<table>\n<thead><tr>");
    for (std::string_view heading : kHeadings) text.append("<th>").append(heading).append("</th>");
    text.append("</tr></thead>\n<tbody>\n");
    for (size_t r = 0; r < standings.size(); ++r) {
        StandingsRow row = standings.Row(r);
        // The place is compared as whole text, so "10" or an empty place gets no medal. Teams
        // sharing a place are all marked alike.
        bool medal = row.Place == "1" || row.Place == "2" || row.Place == "3";
        text.append("<tr");
        if (medal) text.append(" class=\"place-").append(row.Place).append("\"");
        text.append(">");
        auto cells = row.Cells();
        for (size_t c = 0; c < kColumns; ++c) {
            text.append("<td class=\"").append(kCellClass[c]).append("\">");
            // Only the first column, the place, is wrapped; the same condition closes the span
            // after the text, and the two must stay in step to keep the markup balanced.
            if (c == 0 && medal) text.append("<span class=\"medal\">");
            AppendXml(text, cells[c]);
            if (c == 0 && medal) text.append("</span>");
            text.append("</td>");
        }
        text.append("</tr>\n");
        writer.RowEnd();
    }
    text.append("</tbody>\n</table>\n</body>\n</html>\n");
    writer.Flush();
}

}  // namespace erudion::standings
