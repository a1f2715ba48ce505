/*
 * Makes the jury's report, a page and a table by stage, from the results files of a folder and the
 * protocols beside them. RunReport reads the lines, pairs them with their protocol records, has
 * the stages added up and the lines ranked, and hands the one ReportData to ReportHtml and
 * ReportCsv, whose pieces are written in order. The stage figures come from the protocol records,
 * with or without a line, while the teams' rows come from the results lines. Lines and records are
 * tied by pointers into ReportData, so its entries and files must not be moved about once these
 * are taken.
 */
#include "programs/standings/Report.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "core/formats/Csv.h"
#include "core/quiz/Clock.h"
#include "programs/standings/Cli.h"
#include "programs/standings/HtmlPage.h"
#include "programs/standings/Ranking.h"
#include "programs/standings/ResultsInput.h"
#include "programs/standings/WorkerPool.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/Paths.h"

namespace erudion::standings {

namespace {

// The teams of a school whose timeline the page draws, first places first: a folder of
// thousands of teams would otherwise make a page no browser opens; the protocol files keep
// every run's times.
constexpr int kTimelinesPerSchool = 50;

// What the jury is shown of a stage passed this soon after it was reached.
constexpr int kQuickPassSeconds = 5;

// The seconds spent on stage k (1-based) of a record, or -1 when it was not passed.
int SecondsOnStage(const ProtocolRow& record, int k) {
    // The times are clock readings since the start, so a stage's time is the difference of two:
    // passed at 180 and then at 300 gives 120. Stage 1 counts from 0. Where either reading is
    // negative the answer is -1, so callers must test for it before using the number.
    const int at = record.passedSeconds[k - 1];
    const int from = k == 1 ? 0 : record.passedSeconds[k - 2];
    return at < 0 || from < 0 ? -1 : at - from;
}

// Stage 1 has no stage before it to tell by, so the record's own stage text decides: empty or "0"
// means the run never began. A later stage is reached when the one before it has been passed.
bool Reached(const ProtocolRow& record, int k) {
    if (k == 1) return !record.stage.empty() && record.stage != "0";
    return !record.passed[k - 2].empty();
}

// The page and the table are built in one text each: every number goes in where it is made.
void AppendNumber(std::string& text, long long value) {
    // 24 characters hold any 64-bit number with its sign (20 at most), so the conversion cannot
    // run out of room and its error is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, static_cast<size_t>(end - digits));
}

// A time spent, nothing for none.
void AppendTime(std::string& text, int seconds) {
    // Zero is a real time and is written; only a negative number leaves the place empty.
    if (seconds >= 0) text += ClockText(seconds);
}

// A coordinate on the page, in whole pixels.
void AppendPixels(std::string& text, double value) {
    // The cast cuts the fraction off, so adding a half first rounds to the nearest: 12.4 gives 12
    // and 12.5 gives 13. This holds for coordinates that are not negative.
    AppendNumber(text, static_cast<int>(value + 0.5));
}

// "names, class класс, школа school", made page text.
void AppendTeam(std::string& text, std::string_view names, std::string_view klass,
                std::string_view school) {
    AppendXml(text, names);
    text.append(", ");
    AppendXml(text, klass);
    text.append(" класс, школа ");
    AppendXml(text, school);
}

// The class names here are those the charts and tables write into their elements. The colours of
// the bars and of the dot are repeated in the legend that ReportHtml writes, so a change here
// needs the same change there.
constexpr std::string_view kStyle = R"(
body { font-family: "Segoe UI", Arial, sans-serif; font-size: 18px; margin: 1em 2em; color: #111; }
h1 { font-size: 1.8em; margin: 0 0 0.3em; }
h2 { font-size: 1.3em; margin: 1.2em 0 0.4em; }
table { border-collapse: collapse; }
th, td { padding: 0.2em 0.6em; border-bottom: 1px solid #ccc; text-align: left; }
th { background: #234; color: #fff; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
svg text { font-size: 12px; }
rect.reached { fill: #c9d6e3; } rect.passed { fill: #2d5b88; }
circle.median { fill: #d9822b; } polyline { fill: none; stroke: #2d5b88; stroke-width: 2; }
svg.timeline { width: 240px; height: 48px; background: #f4f6f8; }
p.legend span { display: inline-block; width: 1em; height: 1em; vertical-align: middle; }
)";

// The bar chart of the 20 stages: per stage the teams that reached it (light) and passed it
// (dark), on a common scale, and the median time spent on it (a dot, on its own scale).
void AppendStageChart(std::string& text, const std::array<StageReport, kStageCount>& stages) {
    constexpr int kWidth = 1200, kHeight = 320, kTop = 20, kBottom = 40, kLeft = 40;
    // With 20 stages a slot is (1200 - 40) / 20 = 58 pixels wide, so the slots fill the chart
    // exactly, from 40 to 1200.
    constexpr int kSlot = (kWidth - kLeft) / kStageCount;
    // Both start at 1, not 0, because the heights are divided by them: with no records, or with
    // medians of 0 only, there would be a division by zero. Negative medians never raise the
    // maximum.
    int most = 1, longest = 1;
    for (const StageReport& s : stages) {
        most = std::max(most, s.reached);
        longest = std::max(longest, s.median);
    }
    const double plot = kHeight - kTop - kBottom;
    text.append("<svg id=\"stage-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    AppendNumber(text, kWidth);
    text.append("\" height=\"");
    AppendNumber(text, kHeight);
    text.append("\">\n");
    for (int k = 1; k <= kStageCount; ++k) {
        const StageReport& s = stages[k - 1];
        const int x = kLeft + (k - 1) * kSlot;
        // SVG counts y downwards, so a bar starts at base minus its height. The base is at 280 and
        // the plot is 260 high: with 40 teams at most, a stage reached by 20 has a bar of 130
        // starting at y = 150.
        const double base = kHeight - kBottom;
        text.append("<g class=\"stage\" data-stage=\"");
        AppendNumber(text, k);
        text.append("\">");
        // The bar of the teams that reached it, and inside it the bar of those that passed it.
        const struct {
            std::string_view name;
            int inset;
            double height;
        } bars[] = {{"reached", 4, plot * s.reached / most},
                    {"passed", 12, plot * s.passed / most}};
        // What is drawn later lies on top, so the wider bar has to come first: the insets leave 58
        // - 8 = 50 pixels for the reached and 58 - 24 = 34 for the passed, and the light bar stays
        // visible on both sides of the dark one.
        for (const auto& bar : bars) {
            text.append("<rect class=\"").append(bar.name).append("\" x=\"");
            AppendNumber(text, x + bar.inset);
            text.append("\" y=\"");
            AppendPixels(text, base - bar.height);
            text.append("\" width=\"");
            AppendNumber(text, kSlot - 2 * bar.inset);
            text.append("\" height=\"");
            AppendPixels(text, bar.height);
            text.append("\"/>");
        }
        // A stage with no median gets no dot; one drawn at the base would read as a median of zero
        // seconds.
        if (s.median >= 0) {
            text.append("<circle class=\"median\" cx=\"");
            AppendNumber(text, x + kSlot / 2);
            text.append("\" cy=\"");
            AppendPixels(text, base - plot * s.median / longest);
            text.append("\" r=\"5\"/>");
        }
        text.append("<text x=\"");
        // SVG text starts at x, so it is moved a little to the left of the slot's middle to look
        // centred.
        AppendNumber(text, x + kSlot / 2 - 6);
        text.append("\" y=\"");
        AppendNumber(text, kHeight - kBottom + 18);
        text.append("\">");
        AppendNumber(text, k);
        text.append("</text><title>Этап ");
        AppendNumber(text, k);
        text.append(": дошли ");
        AppendNumber(text, s.reached);
        text.append(", прошли ");
        AppendNumber(text, s.passed);
        text.append(", медиана ");
        AppendTime(text, s.median);
        text.append("</title></g>\n");
    }
    text.append("</svg>\n");
}

// A team's timeline: stage against the clock over the hour.
void AppendTimeline(std::string& text, const ProtocolRow& record) {
    // The same size stands in the viewBox below and in the style of svg.timeline; all three must
    // change together or the line is scaled or cut.
    constexpr int kWidth = 240, kHeight = 48;
    text.append("<svg class=\"timeline\" viewBox=\"0 0 240 48\"><polyline points=\"0,48");
    for (int k = 1; k <= kStageCount; ++k) {
        const int at = record.passedSeconds[k - 1];
        // A stage without a time adds no point, and the line runs straight on to the next stage
        // that has one. A run with no times at all keeps just its starting point in the lower left
        // corner.
        if (at < 0) continue;
        text.push_back(' ');
        // Multiplied before it is divided, since these are whole numbers and the quotient alone
        // would be 0. If the limit is 3600 s, a pass at 900 s lands at 240 * 900 / 3600 = 60. A
        // time beyond the limit is held at the right edge.
        AppendNumber(text, kWidth * std::min(at, kTimeLimitSeconds) / kTimeLimitSeconds);
        text.push_back(',');
        // Higher stages lie higher: of 20 stages, the 5th is at 48 - 12 = 36 and the last at 0,
        // the top edge.
        AppendNumber(text, kHeight - kHeight * k / kStageCount);
    }
    text.append("\"/></svg>");
}

// The jury's flags of a run, each an item of the list: the stages passed with the master
// answer, those passed within kQuickPassSeconds of being reached, the time away, the
// continuations.
void AppendFlags(std::string& text, const ProtocolRow& record) {
    // Opens an item and names the team; whoever calls it must add the reason and close the item.
    // Stage 0 stands for the run as a whole: the text then names no stage, though data-stage is
    // still written as 0.
    auto flag = [&](int stage) {
        text.append("<li data-stage=\"");
        AppendNumber(text, stage);
        text.append("\">");
        AppendTeam(text, record.names, record.klass, record.school);
        if (stage > 0) {
            text.append(": этап ");
            AppendNumber(text, stage);
        }
        text.append(" - ");
    };
    ForEachMasterStage(record, [&](int stage) {
        flag(stage);
        text.append("пройден ответом-ключом</li>\n");
    });
    // Both ends count, so passes in 0 and in 5 seconds are flagged, while the -1 of an unknown
    // time is not. A stage passed quickly with the master answer gets two items, one from here and
    // one from the loop above.
    for (int k = 1; k <= kStageCount; ++k)
        if (const int seconds = SecondsOnStage(record, k);
            seconds >= 0 && seconds <= kQuickPassSeconds) {
            flag(k);
            text.append("пройден за ");
            AppendNumber(text, seconds);
            text.append(" с</li>\n");
        }
    if (record.away > 0) {
        flag(0);
        text.append("уходили из викторины: ");
        AppendNumber(text, record.away);
        text.append(" раз, ");
        AppendNumber(text, record.awaySeconds);
        text.append(" с</li>\n");
    }
    if (!record.resumed.empty()) {
        flag(0);
        text.append("забег продолжен: ");
        // The continuations, ", " between.
        std::string_view rest = record.resumed;
        // Each turn writes the part before a space and drops it together with the space. The last
        // part has no space after it, so it is written after the loop: "a b c" becomes "a, b, c".
        for (size_t space; (space = rest.find(' ')) != std::string_view::npos;
             rest.remove_prefix(space + 1)) {
            AppendXml(text, rest.substr(0, space));
            text.append(", ");
        }
        AppendXml(text, rest);
        text.append("</li>\n");
    }
}

}  // namespace

// Each task writes to its own Share and only reads the records, so no lock is needed. The adding
// up below relies on ForEach returning when every share is done.
std::array<StageReport, kStageCount> StageReportOf(const std::vector<const ProtocolRow*>& records) {
    // Counted a share of the records at a time, the shares at once, then added up.
    struct Share {
        std::array<StageReport, kStageCount> stages{};
        std::array<std::vector<int>, kStageCount> spent;  // the seconds spent on each stage
    };
    constexpr size_t kShare = 8192;
    // Rounded up, so a last short share is not lost: 20,000 records make three shares, of 8192,
    // 8192 and 3616. No records make no shares, and the stages keep their initial values.
    std::vector<Share> shares((records.size() + kShare - 1) / kShare);
    WorkerPool pool(WorkerPool::WorkersFor(shares.size()));
    pool.ForEach(shares.size(), [&](size_t n) {
        Share& share = shares[n];
        const size_t to = std::min(records.size(), (n + 1) * kShare);
        for (size_t r = n * kShare; r < to; ++r) {
            const ProtocolRow& record = *records[r];
            int before = 0;  // the clock when the stage was reached; -1: not reached
            for (int k = 1; k <= kStageCount; ++k) {
                StageReport& s = share.stages[k - 1];
                // For stage 1 `before` is 0 even in a run that never began, so the record's stage
                // text has to be asked instead.
                if (k == 1 ? Reached(record, 1) : before >= 0) ++s.reached;
                const int at = record.passedSeconds[k - 1];
                if (!record.passed[k - 1].empty()) ++s.passed;
                if (at >= 0 && before >= 0) share.spent[k - 1].push_back(at - before);
                // Carries this stage's clock over as the moment the next one was reached. Times of
                // 60, 150 and -1 give 60 s and 90 s for the first two stages; the third counts as
                // reached with no time spent, and the fourth as not reached.
                before = at;
                s.wrong += record.wrong[k - 1];
            }
            ForEachMasterStage(record, [&](int stage) { ++share.stages[stage - 1].master; });
        }
    });
    std::array<StageReport, kStageCount> stages{};
    for (int k = 0; k < kStageCount; ++k) {
        StageReport& s = stages[k];
        std::vector<int> times;
        for (Share& share : shares) {
            s.reached += share.stages[k].reached;
            s.passed += share.stages[k].passed;
            s.wrong += share.stages[k].wrong;
            s.master += share.stages[k].master;
            // The first times found are taken over without a copy, and the other shares' are added
            // behind them. Their order does not matter to the median or the extremes.
            if (times.empty())
                times = std::move(share.spent[k]);
            else
                times.insert(times.end(), share.spent[k].begin(), share.spent[k].end());
        }
        // Needed before the next line: with no times, size() - 1 would wrap round to a huge index.
        // The stage keeps the initial values of its three times.
        if (times.empty()) continue;
        // With an even number this is the lower of the two middle times, always one really
        // measured: of 10, 20, 30 and 40 the index is 3 / 2 = 1, which gives 20.
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>((times.size() - 1) / 2);
        // Puts just the middle element in its sorted place, which is cheaper than a full sort; the
        // rest stays unsorted, so the extremes are searched for separately.
        std::nth_element(times.begin(), middle, times.end());
        s.median = *middle;
        s.fastest = *std::min_element(times.begin(), times.end());
        s.slowest = *std::max_element(times.begin(), times.end());
    }
    return stages;
}

std::vector<std::string> ReportHtml(const ReportData& data) {
    const auto& stages = data.stages;
    // Which runs get their timeline: the first kTimelinesPerSchool of each school.
    std::vector<char> drawn(data.runs.size(), 0);
    size_t leftOut = 0;
    {
        std::unordered_map<std::string_view, int> drawnOf;
        for (size_t i = 0; i < data.runs.size(); ++i) {
            // A run without a record has no timeline to draw, so it neither uses up one of its
            // school's places nor counts as left out. The runs come ranked, so those counted first
            // are the school's best.
            if (!data.runs[i].record) continue;
            if (++drawnOf[data.runs[i].entry->Who.School] <= kTimelinesPerSchool)
                drawn[i] = 1;
            else
                ++leftOut;
        }
    }
    // The runs' rows and their flags are made a share of the runs at a time, the shares at once.
    constexpr size_t kShare = 4096;
    const size_t shares = (data.runs.size() + kShare - 1) / kShare;
    // The order on the page: the head, the rows by share, the text between, the flags by share,
    // the tail. Two shares make 7 pieces, with rows in 1 and 2, the text between in 3 and flags in
    // 4 and 5. The full size is set at once because references to the pieces are held and the
    // workers fill them in place.
    std::vector<std::string> pieces(2 * shares + 3);
    std::string& head = pieces.front();
    head.reserve(16384);
    head.append(
        "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
        "<title>Эрудион - отчёт жюри</title><style>");
    head.append(kStyle).append("</style></head><body>\n<h1>Эрудион - отчёт жюри</h1>\n");
    head.append("<p>Протоколов: ");
    // The two numbers may differ: a line can lack a record, and a record that matched no line is
    // counted too.
    AppendNumber(head, static_cast<long long>(data.records.size()));
    head.append(", строк результатов: ");
    AppendNumber(head, static_cast<long long>(data.runs.size()));
    head.append(".</p>\n<h2>Этапы</h2>\n");
    AppendStageChart(head, stages);
    head.append(
        "<p class=\"legend\"><span style=\"background:#c9d6e3\"></span> дошли "
        "<span style=\"background:#2d5b88\"></span> прошли "
        "<span style=\"background:#d9822b;border-radius:50%\"></span> медиана времени на "
        "этапе</p>\n");
    head.append(
        "<table id=\"per-stage\"><tr><th>Этап</th><th>Дошли</th><th>Прошли</th><th>Медиана</th>"
        "<th>Быстрее всех</th><th>Дольше всех</th><th>Неверных ответов</th><th>Ответом-ключом</th>"
        "</tr>\n");
    for (int k = 1; k <= kStageCount; ++k) {
        const StageReport& s = stages[k - 1];
        head.append("<tr data-stage=\"");
        AppendNumber(head, k);
        head.append("\">");
        auto cell = [&] { head.append("<td class=\"n\">"); };
        for (const int number : {k, s.reached, s.passed}) {
            cell();
            AppendNumber(head, number);
            head.append("</td>");
        }
        for (const int seconds : {s.median, s.fastest, s.slowest}) {
            cell();
            AppendTime(head, seconds);
            head.append("</td>");
        }
        for (const int number : {s.wrong, s.master}) {
            cell();
            AppendNumber(head, number);
            head.append("</td>");
        }
        head.append("</tr>\n");
    }
    head.append("</table>\n<h2>Команды</h2>\n");
    if (leftOut > 0) {
        head.append("<p id=\"timelines-left-out\">Ход забега показан для первых ");
        AppendNumber(head, kTimelinesPerSchool);
        head.append(" команд каждой школы; не показан для ");
        AppendNumber(head, static_cast<long long>(leftOut));
        head.append(" - их время по этапам есть в файлах protocol_*.csv.</p>\n");
    }
    head.append(
        "<table id=\"teams\"><tr><th>Место</th><th>Команда</th>"
        "<th>Этап</th><th>Время</th><th>Ход забега</th></tr>\n");
    // Closes the teams' table after the last share of rows and opens the list of flags, which the
    // tail closes.
    pieces[shares + 1] = "</table>\n<h2>Отметки для жюри</h2>\n<ul id=\"flags\">\n";

    auto rows = [&](size_t from, size_t to, std::string& text) {
        size_t timelines = 0;
        // The marks are 0 or 1, so their sum is the number of timelines in this share.
        for (size_t i = from; i < to; ++i) timelines += drawn[i];
        // Room for what a row and a timeline usually take.
        text.reserve((to - from) * 200 + timelines * 360);
        for (size_t i = from; i < to; ++i) {
            const ReportRun& run = data.runs[i];
            const RunState texts = TextsOf(run.entry->Run);
            const Registration& who = run.entry->Who;
            text.append("<tr><td class=\"n\">");
            AppendNumber(text, static_cast<long long>(run.place));
            text.append("</td><td>");
            AppendTeam(text, who.Names, who.Class, who.School);
            text.append("</td><td>");
            AppendXml(text, texts.CurrentStage);
            text.append("</td><td class=\"n\">").append(texts.RecordedTime).append("</td><td>");
            // A mark is set only for a run with a record, so the record can be used without a
            // test. A run past its school's limit falls through both branches and its cell stays
            // empty, which tells it from one without a protocol.
            if (drawn[i])
                AppendTimeline(text, *run.record);
            else if (!run.record)
                text.append("без протокола");
            text.append("</td></tr>\n");
        }
    };
    auto flags = [&](size_t from, size_t to, std::string& text) {
        text.reserve((to - from) * 64);
        for (size_t i = from; i < to; ++i)
            if (data.runs[i].record) AppendFlags(text, *data.runs[i].record);
    };
    WorkerPool pool(WorkerPool::WorkersFor(2 * shares));
    pool.ForEach(2 * shares, [&](size_t task) {
        // The first half of the tasks makes rows and the second half flags, over the same shares.
        // With 3 shares, task 4 is share 1: runs from 4096 on, and its flags go to piece 3 + 2 + 1
        // = 6. With no runs there are no tasks, so the remainder by zero is never taken.
        const size_t share = task % shares, from = share * kShare;
        const size_t to = std::min(from + kShare, data.runs.size());
        if (task < shares)
            rows(from, to, pieces[1 + share]);
        else
            flags(from, to, pieces[shares + 2 + share]);
    });

    std::string& tail = pieces.back();
    tail.append("</ul>\n");
    bool without = false;
    for (const ReportRun& run : data.runs) {
        if (run.record) continue;
        // The heading waits for the first run without a record, so a report where every line has
        // one shows no empty section.
        if (!without) tail.append("<h2>Без протокола</h2>\n<ul id=\"without\">\n");
        without = true;
        tail.append("<li>");
        AppendTeam(tail, run.entry->Who.Names, run.entry->Who.Class, run.entry->Who.School);
        tail.append("</li>\n");
    }
    if (without) tail.append("</ul>\n");
    tail.append("</body></html>\n");
    return pieces;
}

// Gives its one text as a list of pieces so that it has the same signature as ReportHtml, and
// RunReport can write both in one loop.
std::vector<std::string> ReportCsv(const ReportData& data) {
    std::string text = "stage;reached;passed;median;fastest;slowest;wrong;master\r\n";
    std::string cell;
    for (int k = 1; k <= kStageCount; ++k) {
        const StageReport& s = data.stages[k - 1];
        // In the order of the heading above; a column added or moved must be changed in both, and
        // in the range of times tested below.
        const int numbers[] = {k,         s.reached, s.passed, s.median,
                               s.fastest, s.slowest, s.wrong,  s.master};
        for (size_t c = 0; c < std::size(numbers); ++c) {
            if (c > 0) text.push_back(';');
            cell.clear();
            // Columns 3 to 5, counted from 0, are the median, the fastest and the slowest: written
            // as clock times, and left empty where there is none.
            if (c >= 3 && c <= 5)
                AppendTime(cell, numbers[c]);
            else
                AppendNumber(cell, numbers[c]);
            AppendCsvField(text, cell);
        }
        text.append(kCsvRowEnd);
    }
    return {Utf8ToCp1251(text)};
}

int RunReport(const std::string& folder, const std::string& page, std::ostream& err) {
    constexpr std::string_view kProgram = "erudion-standings";
    const InputScan scan = FindResultsFiles({folder});
    for (const std::string& error : scan.Errors) err << kProgram << ": " << error << '\n';
    std::vector<std::string> readErrors;
    ParsedLines parsed = ReadResultsFiles(scan.Files, readErrors);
    for (const std::string& error : readErrors) err << kProgram << ": " << error << '\n';
    // A results file or folder that fails stops the report before anything is written, once all
    // the errors have been printed. A protocol that fails does not: it is named further down and
    // the report is still made.
    if (!scan.Errors.empty() || !readErrors.empty()) return kExitFailure;
    // The program ends once the report is written: its records go back to the system with the
    // process, whole, not freed one by one (a tenth of a second for 300,000 of them).
    ReportData& data = *new ReportData;
    // Has to come before the loops below, which keep pointers to these entries; from here on the
    // vector must not grow or be reordered.
    data.entries = std::move(parsed.Entries);
    // Each file's lines, in their order.
    std::vector<std::vector<const ResultEntry*>> linesOf(scan.Files.size());
    // Source is used as the index of the file in scan.Files.
    for (const ResultEntry& entry : data.entries) linesOf[entry.Source].push_back(&entry);
    // Each results file's protocol beside it: "res_<school>.txt" gives "protocol_<school>.csv";
    // read a few at a time, and each file's lines paired with its records there.
    data.files.resize(scan.Files.size());
    std::vector<std::vector<const ProtocolRow*>> pairedOf(scan.Files.size());
    {
        WorkerPool pool(WorkerPool::WorkersFor(scan.Files.size()));
        pool.ForEach(scan.Files.size(), [&](size_t f) {
            // Stored in its final place first, because the pairs made next point into its Records.
            // Each task touches just the elements of its own file, in vectors sized beforehand, so
            // the tasks need no lock.
            data.files[f] = ReadProtocolBeside(scan.Files[f].Path);
            pairedOf[f] = PairWithRecords(linesOf[f], data.files[f].Records);
        });
    }
    size_t total = 0;
    for (const ProtocolRead& file : data.files) total += file.Records.size();
    data.records.reserve(total);
    for (const ProtocolRead& file : data.files) {
        // Such a protocol has no records, so its lines appear on the page as having no protocol,
        // and the exit status is not changed by it.
        if (!file.Problem.empty()) err << kProgram << ": " << file.Problem << '\n';
        for (const ProtocolRow& record : file.Records) data.records.push_back(&record);
    }
    data.stages = StageReportOf(data.records);
    // Each line's record, by the line's place among those read.
    std::vector<const ProtocolRow*> recordOf(data.entries.size());
    // PairWithRecords gives one answer for each line, in the same order, so the same i serves
    // both. The pointer's distance from the start of the entries is the line's index among all
    // that were read.
    for (size_t f = 0; f < linesOf.size(); ++f)
        for (size_t i = 0; i < linesOf[f].size(); ++i)
            recordOf[static_cast<size_t>(linesOf[f][i] - data.entries.data())] = pairedOf[f][i];
    // The ranked entries point into data.entries as well, so the same subtraction finds their
    // records.
    const std::vector<RankedEntry> ranked = RankEntries(data.entries);
    data.runs.reserve(ranked.size());
    for (const RankedEntry& r : ranked)
        data.runs.push_back(
            {r.Place, r.Entry, recordOf[static_cast<size_t>(r.Entry - data.entries.data())]});

    const std::filesystem::path pagePath = PathFromUtf8(page);
    // The table goes beside the page: "out/jury.html" gives "out/report.csv", and a bare file name
    // gives "report.csv" in the current folder.
    const std::string table = Utf8Of(pagePath.parent_path() / "report.csv");
    bool written = true;
    // The page is made and written first, then the table. A failure with one is reported and does
    // not keep the other from being tried, but the exit status then tells of it.
    for (const auto& [name, make] :
         {std::pair<std::string, std::vector<std::string> (*)(const ReportData&)>{page,
                                                                                  &ReportHtml},
          {table, &ReportCsv}}) {
        const std::vector<std::string> made = make(data);
        const int failure =
            WriteWholeFile(name, [&](const std::function<int(std::string_view)>& put) {
                // The first piece that cannot be written ends the writing, and its error code
                // becomes the one reported below.
                for (const std::string& piece : made)
                    if (const int failure = put(piece)) return failure;
                return 0;
            });
        if (failure == 0) continue;
        err << kProgram << ": " << name << ": не записать: " << IoErrorText(failure) << '\n';
        written = false;
    }
    return written ? kExitOk : kExitFailure;
}

}  // namespace erudion::standings
