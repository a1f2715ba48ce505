#include "programs/standings/Report.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/formats/Csv.h"
#include "core/quiz/Clock.h"
#include "programs/standings/Cli.h"
#include "programs/standings/FileOutput.h"
#include "programs/standings/HtmlPage.h"
#include "programs/standings/ProtocolFiles.h"
#include "programs/standings/Ranking.h"
#include "programs/standings/ResultsInput.h"
#include "programs/standings/WorkerPool.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/Paths.h"

namespace erudion::standings {

namespace {

// How much of a page is built before it goes to the file.
constexpr size_t kPiece = 1 << 16;

// The teams of a school whose timeline the page draws, first places first: a folder of
// thousands of teams would otherwise make a page no browser opens; the protocol files keep
// every run's times.
constexpr int kTimelinesPerSchool = 50;

// What the jury is shown of a stage passed this soon after it was reached.
constexpr int kQuickPassSeconds = 5;

// A pass time's seconds, -1 for none; the protocol's clocks are "HH:MM:SS" (ClockSeconds
// refuses anything else, and is asked only for what does not have that form).
int SecondsOf(const std::string& clock) {
    if (clock.empty()) return -1;
    const char* c = clock.data();
    auto digit = [&](int i) { return c[i] >= '0' && c[i] <= '9'; };
    if (clock.size() == 8 && c[2] == ':' && c[5] == ':' && digit(0) && digit(1) && digit(3) &&
        digit(4) && digit(6) && digit(7) && c[3] < '6' && c[6] < '6')
        return ((c[0] - '0') * 10 + (c[1] - '0')) * 3600 + ((c[3] - '0') * 10 + (c[4] - '0')) * 60 +
               (c[6] - '0') * 10 + (c[7] - '0');
    return ClockSeconds(clock).value_or(-1);
}

// The seconds spent on stage k (1-based) of a record, or -1 when it was not passed.
int SecondsOnStage(const ProtocolRecord& record, int k) {
    const int at = SecondsOf(record.passed[k - 1]);
    const int from = k == 1 ? 0 : SecondsOf(record.passed[k - 2]);
    return at < 0 || from < 0 ? -1 : at - from;
}

bool Reached(const ProtocolRecord& record, int k) {
    if (k == 1) return !record.stage.empty() && record.stage != "0";
    return !record.passed[k - 2].empty();
}

std::string Team(const Registration& who) {
    return who.Names + ", " + who.Class + " класс, школа " + who.School;
}

std::string Text(int seconds) { return seconds < 0 ? std::string() : ClockText(seconds); }

std::string Escaped(std::string_view text) {
    std::string out;
    AppendXml(out, text);
    return out;
}

// A coordinate on the page, in whole pixels.
std::string Number(double value) { return std::to_string(static_cast<int>(value + 0.5)); }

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
    constexpr int kSlot = (kWidth - kLeft) / kStageCount;
    int most = 1, longest = 1;
    for (const StageReport& s : stages) {
        most = std::max(most, s.reached);
        longest = std::max(longest, s.median);
    }
    const double plot = kHeight - kTop - kBottom;
    text += "<svg id=\"stage-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\">\n";
    for (int k = 1; k <= kStageCount; ++k) {
        const StageReport& s = stages[k - 1];
        const int x = kLeft + (k - 1) * kSlot;
        const double reached = plot * s.reached / most, passed = plot * s.passed / most;
        const double base = kHeight - kBottom;
        text += "<g class=\"stage\" data-stage=\"" + std::to_string(k) + "\">";
        text += "<rect class=\"reached\" x=\"" + std::to_string(x + 4) + "\" y=\"" +
                Number(base - reached) + "\" width=\"" + std::to_string(kSlot - 8) +
                "\" height=\"" + Number(reached) + "\"/>";
        text += "<rect class=\"passed\" x=\"" + std::to_string(x + 12) + "\" y=\"" +
                Number(base - passed) + "\" width=\"" + std::to_string(kSlot - 24) +
                "\" height=\"" + Number(passed) + "\"/>";
        if (s.median >= 0)
            text += "<circle class=\"median\" cx=\"" + std::to_string(x + kSlot / 2) + "\" cy=\"" +
                    Number(base - plot * s.median / longest) + "\" r=\"5\"/>";
        text += "<text x=\"" + std::to_string(x + kSlot / 2 - 6) + "\" y=\"" +
                std::to_string(kHeight - kBottom + 18) + "\">" + std::to_string(k) + "</text>";
        text += "<title>Этап " + std::to_string(k) + ": дошли " + std::to_string(s.reached) +
                ", прошли " + std::to_string(s.passed) + ", медиана " + Text(s.median) +
                "</title></g>\n";
    }
    text += "</svg>\n";
}

// A team's timeline: stage against the clock over the hour.
void AppendTimeline(std::string& text, const ProtocolRecord& record) {
    constexpr int kWidth = 240, kHeight = 48;
    text.append("<svg class=\"timeline\" viewBox=\"0 0 240 48\"><polyline points=\"0,48");
    for (int k = 1; k <= kStageCount; ++k) {
        const int at = SecondsOf(record.passed[k - 1]);
        if (at < 0) continue;
        text.push_back(' ');
        text.append(std::to_string(kWidth * std::min(at, kTimeLimitSeconds) / kTimeLimitSeconds));
        text.push_back(',');
        text.append(std::to_string(kHeight - kHeight * k / kStageCount));
    }
    text.append("\"/></svg>");
}

}  // namespace

std::array<StageReport, kStageCount> StageReportOf(
    const std::vector<const ProtocolRecord*>& records) {
    std::array<StageReport, kStageCount> stages{};
    std::array<std::vector<int>, kStageCount> spent;
    for (const ProtocolRecord* read : records) {
        const ProtocolRecord& record = *read;
        int before = 0;  // the clock when the stage was reached; -1: not reached
        for (int k = 1; k <= kStageCount; ++k) {
            StageReport& s = stages[k - 1];
            if (k == 1 ? Reached(record, 1) : before >= 0) ++s.reached;
            const int at = SecondsOf(record.passed[k - 1]);
            if (!record.passed[k - 1].empty()) ++s.passed;
            if (at >= 0 && before >= 0) spent[k - 1].push_back(at - before);
            before = at;
            s.wrong += record.wrong[k - 1];
        }
        for (int stage : record.master)
            if (stage >= 1 && stage <= kStageCount) ++stages[stage - 1].master;
    }
    for (int k = 0; k < kStageCount; ++k) {
        std::vector<int>& times = spent[k];
        if (times.empty()) continue;
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>((times.size() - 1) / 2);
        std::nth_element(times.begin(), middle, times.end());
        stages[k].median = *middle;
        stages[k].fastest = *std::min_element(times.begin(), times.end());
        stages[k].slowest = *std::max_element(times.begin(), times.end());
    }
    return stages;
}

std::vector<ReportRun> MatchRuns(std::vector<ResultEntry> entries,
                                 const std::vector<const ProtocolRecord*>& records) {
    // By the texts a line and its record share (views into the records, and into the line's
    // texts while it is looked up); each record taken once, in the files' order.
    using Key = std::array<std::string_view, 5>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            size_t hash = 0;
            for (std::string_view part : key)
                hash = hash * 1000003 ^ std::hash<std::string_view>()(part);
            return hash;
        }
    };
    auto key = [](const Registration& who, std::string_view stage, std::string_view time) {
        return Key{who.Names, who.Class, who.School, stage, time};
    };
    // Each key's first record not taken and its last one; each record's next of the same key.
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::unordered_map<Key, std::pair<size_t, size_t>, KeyHash> byKey;
    byKey.reserve(records.size());
    std::vector<size_t> next(records.size(), kNone);
    for (size_t r = 0; r < records.size(); ++r) {
        const ProtocolRecord& record = *records[r];
        const auto [at, added] =
            byKey.try_emplace(key(record.who, record.stage, record.time), r, r);
        if (added) continue;
        next[at->second.second] = r;
        at->second.second = r;
    }
    std::vector<ReportRun> runs;
    runs.reserve(entries.size());
    for (ResultEntry& entry : entries) {
        const RunState texts = TextsOf(entry.Run);
        const auto found = byKey.find(key(entry.Who, texts.CurrentStage, texts.RecordedTime));
        const ProtocolRecord* record = nullptr;
        if (found != byKey.end() && found->second.first != kNone) {
            record = records[found->second.first];
            found->second.first = next[found->second.first];
        }
        runs.push_back({0, std::move(entry), record});
    }
    return runs;
}

std::vector<ReportFlag> FlagsOf(const std::vector<ReportRun>& runs) {
    std::vector<ReportFlag> flags;
    for (const ReportRun& run : runs) {
        if (!run.record) continue;
        const ProtocolRecord& record = *run.record;
        std::string team;  // made for the first flag of the run
        auto named = [&]() -> const std::string& {
            if (team.empty()) team = Team(record.who);
            return team;
        };
        for (int stage : record.master) flags.push_back({named(), stage, "пройден ответом-ключом"});
        for (int k = 1; k <= kStageCount; ++k)
            if (const int seconds = SecondsOnStage(record, k);
                seconds >= 0 && seconds <= kQuickPassSeconds)
                flags.push_back({named(), k, "пройден за " + std::to_string(seconds) + " с"});
        if (record.away > 0)
            flags.push_back({named(), 0,
                             "уходили из викторины: " + std::to_string(record.away) + " раз, " +
                                 std::to_string(record.awaySeconds) + " с"});
        if (!record.resumed.empty()) {
            std::string where;
            for (const std::string& r : record.resumed) where += (where.empty() ? "" : ", ") + r;
            flags.push_back({named(), 0, "забег продолжен: " + where});
        }
    }
    return flags;
}

void WriteReportHtml(std::ostream& out, const ReportData& data) {
    const auto& stages = data.stages;
    std::string text =
        "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
        "<title>Эрудион - отчёт жюри</title><style>";
    text.append(kStyle).append("</style></head><body>\n<h1>Эрудион - отчёт жюри</h1>\n");
    text += "<p>Протоколов: " + std::to_string(data.records.size()) +
            ", строк результатов: " + std::to_string(data.runs.size()) + ".</p>\n<h2>Этапы</h2>\n";
    AppendStageChart(text, stages);
    text +=
        "<p class=\"legend\"><span style=\"background:#c9d6e3\"></span> дошли "
        "<span style=\"background:#2d5b88\"></span> прошли "
        "<span style=\"background:#d9822b;border-radius:50%\"></span> медиана времени на "
        "этапе</p>\n";
    text +=
        "<table id=\"per-stage\"><tr><th>Этап</th><th>Дошли</th><th>Прошли</th><th>Медиана</th>"
        "<th>Быстрее всех</th><th>Дольше всех</th><th>Неверных ответов</th><th>Ответом-ключом</th>"
        "</tr>\n";
    for (int k = 1; k <= kStageCount; ++k) {
        const StageReport& s = stages[k - 1];
        text += "<tr data-stage=\"" + std::to_string(k) + "\"><td class=\"n\">" +
                std::to_string(k) + "</td><td class=\"n\">" + std::to_string(s.reached) +
                "</td><td class=\"n\">" + std::to_string(s.passed) + "</td><td class=\"n\">" +
                Text(s.median) + "</td><td class=\"n\">" + Text(s.fastest) +
                "</td><td class=\"n\">" + Text(s.slowest) + "</td><td class=\"n\">" +
                std::to_string(s.wrong) + "</td><td class=\"n\">" + std::to_string(s.master) +
                "</td></tr>\n";
    }
    // Which runs get their timeline: the first kTimelinesPerSchool of each school.
    std::vector<char> drawn(data.runs.size(), 0);
    size_t leftOut = 0;
    {
        std::unordered_map<std::string_view, int> drawnOf;
        for (size_t i = 0; i < data.runs.size(); ++i) {
            if (!data.runs[i].record) continue;
            if (++drawnOf[data.runs[i].entry.Who.School] <= kTimelinesPerSchool)
                drawn[i] = 1;
            else
                ++leftOut;
        }
    }
    text += "</table>\n<h2>Команды</h2>\n";
    if (leftOut > 0)
        text += "<p id=\"timelines-left-out\">Ход забега показан для первых " +
                std::to_string(kTimelinesPerSchool) + " команд каждой школы; не показан для " +
                std::to_string(leftOut) +
                " - их время по этапам есть в файлах protocol_*.csv.</p>\n";
    text +=
        "<table id=\"teams\"><tr><th>Место</th><th>Команда</th>"
        "<th>Этап</th><th>Время</th><th>Ход забега</th></tr>\n";
    std::string without;
    for (size_t i = 0; i < data.runs.size(); ++i) {
        const ReportRun& run = data.runs[i];
        const RunState texts = TextsOf(run.entry.Run);
        text.append("<tr><td class=\"n\">").append(std::to_string(run.place)).append("</td><td>");
        const Registration& who = run.entry.Who;
        AppendXml(text, who.Names);
        text.append(", ");
        AppendXml(text, who.Class);
        text.append(" класс, школа ");
        AppendXml(text, who.School);
        text.append("</td><td>");
        AppendXml(text, texts.CurrentStage);
        text.append("</td><td class=\"n\">").append(texts.RecordedTime).append("</td><td>");
        if (drawn[i])
            AppendTimeline(text, *run.record);
        else if (!run.record)
            text += "без протокола";
        text += "</td></tr>\n";
        if (!run.record) without += "<li>" + Escaped(Team(run.entry.Who)) + "</li>\n";
        if (text.size() >= kPiece) {
            out << text;
            text.clear();
        }
    }
    text += "</table>\n<h2>Отметки для жюри</h2>\n<ul id=\"flags\">\n";
    for (const ReportFlag& flag : FlagsOf(data.runs)) {
        text += "<li data-stage=\"" + std::to_string(flag.stage) + "\">" + Escaped(flag.team) +
                (flag.stage > 0 ? ": этап " + std::to_string(flag.stage) : std::string()) + " - " +
                Escaped(flag.what) + "</li>\n";
        if (text.size() >= kPiece) {
            out << text;
            text.clear();
        }
    }
    text += "</ul>\n";
    if (!without.empty())
        text += "<h2>Без протокола</h2>\n<ul id=\"without\">\n" + without + "</ul>\n";
    text += "</body></html>\n";
    out << text;
}

void WriteReportCsv(std::ostream& out, const ReportData& data) {
    const auto& stages = data.stages;
    std::string text = "stage;reached;passed;median;fastest;slowest;wrong;master\r\n";
    for (int k = 1; k <= kStageCount; ++k) {
        const StageReport& s = stages[k - 1];
        const std::string cells[] = {std::to_string(k),        std::to_string(s.reached),
                                     std::to_string(s.passed), Text(s.median),
                                     Text(s.fastest),          Text(s.slowest),
                                     std::to_string(s.wrong),  std::to_string(s.master)};
        for (size_t c = 0; c < std::size(cells); ++c) {
            if (c > 0) text.push_back(';');
            AppendCsvField(text, cells[c]);
        }
        text.append(kCsvRowEnd);
    }
    out << Utf8ToCp1251(text);
}

int RunReport(const std::string& folder, const std::string& page, std::ostream& err) {
    constexpr std::string_view kProgram = "erudion-standings";
    const InputScan scan = FindResultsFiles({folder});
    for (const std::string& error : scan.Errors) err << kProgram << ": " << error << '\n';
    std::vector<std::string> readErrors;
    ParsedLines parsed = ReadResultsFiles(scan.Files, readErrors);
    for (const std::string& error : readErrors) err << kProgram << ": " << error << '\n';
    if (!scan.Errors.empty() || !readErrors.empty()) return kExitFailure;
    ReportData data;
    // Each results file's protocol beside it: "res_<school>.txt" gives "protocol_<school>.csv";
    // read a few at a time, each file's records in its order, the files in the scan's.
    std::vector<std::vector<ProtocolRecord>> read(scan.Files.size());
    std::vector<std::string> problems(scan.Files.size());
    WorkerPool pool(WorkerPool::WorkersFor(scan.Files.size()));
    pool.ForEach(scan.Files.size(), [&](size_t f) {
        ProtocolRead protocol = ReadProtocolBeside(scan.Files[f].Path);
        read[f] = std::move(protocol.Records);
        problems[f] = std::move(protocol.Problem);
    });
    size_t total = 0;
    for (const std::vector<ProtocolRecord>& records : read) total += records.size();
    data.records.reserve(total);
    data.files = std::move(read);
    for (size_t f = 0; f < data.files.size(); ++f) {
        if (!problems[f].empty()) err << kProgram << ": " << problems[f] << '\n';
        for (const ProtocolRecord& record : data.files[f]) data.records.push_back(&record);
    }
    data.stages = StageReportOf(data.records);
    const std::vector<RankedEntry> ranked = RankEntries(parsed.Entries);
    // The lines in the standings' order, taken out of what was read (each once).
    std::vector<ResultEntry> entries;
    entries.reserve(ranked.size());
    for (const RankedEntry& r : ranked)
        entries.push_back(
            std::move(parsed.Entries[static_cast<size_t>(r.Entry - parsed.Entries.data())]));
    data.runs = MatchRuns(std::move(entries), data.records);
    for (size_t i = 0; i < ranked.size(); ++i) data.runs[i].place = ranked[i].Place;

    const std::filesystem::path pagePath = PathFromUtf8(page);
    const std::string table = Utf8Of(pagePath.parent_path() / "report.csv");
    bool written = true;
    for (const auto& [name, write] :
         {std::pair<std::string, void (*)(std::ostream&, const ReportData&)>{page,
                                                                             &WriteReportHtml},
          {table, &WriteReportCsv}}) {
        const int failure = WriteFileFromStream(name, [&](std::ostream& out) { write(out, data); });
        if (failure == 0) continue;
        err << kProgram << ": " << name << ": не записать: " << IoErrorText(failure) << '\n';
        written = false;
    }
    return written ? kExitOk : kExitFailure;
}

}  // namespace erudion::standings
