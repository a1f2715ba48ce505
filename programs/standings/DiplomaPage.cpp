/*
 * Turns ranked standings into a printable page by one walk over the rows, each kept row becoming
 * one sheet. The place text is parsed back into a number first, and that number decides whether
 * the row gets a sheet, whether the walk is over, and which award and colour the sheet carries.
 * The page is built in the string the writer lends out, with a row end signalled after each sheet
 * and a flush after the closing tags. Names, class, school, title and date pass through the XML
 * escaping shared with the standings page.
 */
#include "programs/standings/DiplomaPage.h"

#include <charconv>

#include "core/quiz/Texts.h"
#include "programs/standings/ChunkedWriter.h"
#include "programs/standings/HtmlPage.h"

namespace erudion::standings {

namespace {

// One sheet per section, each exactly the printable page (no margins of the browser's own), a
// page break after every one but the last. A little under 210 mm high: a sheet of the full height
// rounds over it in some browsers and pushes an empty page after it.
constexpr std::string_view kStyle = R"(
@page { size: A4 landscape; margin: 0; }
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; background: #fff; color: #111;
             -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "Times New Roman", "DejaVu Serif", serif; }
section.diploma { width: 297mm; height: 209mm; padding: 12mm; overflow: hidden;
                  page-break-after: always; break-after: page; page-break-inside: avoid; }
section.diploma:last-child { page-break-after: auto; break-after: auto; }
div.frame { height: 100%; border: 3mm double #8a6d1f; padding: 10mm 18mm; text-align: center;
            display: flex; flex-direction: column; }
p { margin: 0; }
p.event { font-size: 20pt; letter-spacing: 0.05em; }
h1 { font-size: 44pt; margin: 8mm 0 6mm; color: #7a1f1f; font-weight: bold; }
section.place-1 h1, section.place-2 h1, section.place-3 h1 { color: #8a6d1f; }
p.awarded { font-size: 16pt; font-style: italic; }
p.names { font-size: 28pt; font-weight: bold; margin: 4mm 0; overflow-wrap: anywhere; }
p.team { font-size: 18pt; }
p.result { font-size: 18pt; margin-top: 6mm; }
div.signatures { margin-top: auto; display: flex; justify-content: space-between; gap: 20mm;
                 font-size: 13pt; }
div.signatures div { flex: 1; text-align: left; }
div.signatures span.line { display: block; border-bottom: 1px solid #111; height: 12mm; }
p.date { font-size: 13pt; margin-top: 5mm; text-align: right; }
)";

// Accepts a text only if it is a decimal number from end to end: "12" gives 12, while an empty
// text, "3a", "-1" or a number too big for size_t gives nullopt. The caller takes nullopt to mean
// that the row has no rank.
std::optional<size_t> PlaceOf(std::string_view text) {
    size_t place = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), place);
    // Parsing stops quietly at the first character that is not a digit, so the end has to be
    // compared as well as the error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return place;
}

}  // namespace

// Works on the number alone, so teams with equal places get equal wording. The views point at
// string literals and stay valid after the call.
std::string_view AwardText(size_t place) {
    switch (place) {
        case 1:
            return "Диплом I степени";
        case 2:
            return "Диплом II степени";
        case 3:
            return "Диплом III степени";
        default:
            return "Сертификат участника";
    }
}

size_t WriteDiplomas(std::ostream& out, const Standings& standings, const DiplomaOptions& options) {
    ChunkedWriter writer(out);
    std::string& text = writer.Text();
    text.append(
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" xml:lang=\"ru\">\n"
        "<head>\n<meta charset=\"utf-8\"/>\n<title>");
    AppendXml(text, options.Title);
    text.append(" — дипломы</title>\n<style>");
    text.append(kStyle);
    text.append("</style>\n</head>\n<body>\n");
    size_t sheets = 0;
    for (size_t r = 0; r < standings.size(); ++r) {
        const StandingsRow row = standings.Row(r);
        const std::optional<size_t> place = PlaceOf(row.Place);
        // Only runs that began a stage are ranked by one; those that did not share the last place.
        if (!place || row.Stage.empty()) continue;
        // Ending the walk here relies on rows coming in ascending place. With Top at 3 and places
        // 1, 2, 3, 3, 5, both thirds are printed and the 5 stops it. Rows without a rank were
        // passed over above, so they can't end it early.
        if (options.Top && *place > *options.Top) break;
        ++sheets;
        text.append("<section class=\"diploma");
        // Place 2 gives the class "diploma place-2", which the style sheet picks out for the
        // heading colour. The place needs no escaping, as PlaceOf has let only digits through.
        if (*place <= 3) text.append(" place-").append(row.Place);
        text.append("\">\n<div class=\"frame\">\n<p class=\"event\">");
        AppendXml(text, options.Title);
        text.append("</p>\n<h1>").append(AwardText(*place)).append("</h1>\n");
        text.append("<p class=\"awarded\">вручается команде</p>\n<p class=\"names\">");
        AppendXml(text, row.Names);
        text.append("</p>\n<p class=\"team\">Класс: ");
        AppendXml(text, row.Class);
        text.append(", школа: ");
        AppendXml(text, row.School);
        text.append("</p>\n<p class=\"result\">Место: ").append(row.Place);
        if (row.Stage == kStageCompleted)
            text.append(", все 20 этапов пройдены");
        else
            text.append(", этап: ").append(row.Stage);
        if (!row.Time.empty()) text.append(", время: ").append(row.Time);
        text.append(
            "</p>\n<div class=\"signatures\">"
            "<div><span class=\"line\"></span>Председатель жюри</div>"
            "<div><span class=\"line\"></span>Организатор</div></div>\n");
        if (!options.Date.empty()) {
            text.append("<p class=\"date\">");
            AppendXml(text, options.Date);
            text.append("</p>\n");
        }
        text.append("</div>\n</section>\n");
        writer.RowEnd();
    }
    text.append("</body>\n</html>\n");
    writer.Flush();
    // Zero when no row qualified; the page is still written then, complete but with an empty body.
    return sheets;
}

}  // namespace erudion::standings
