#include "core/formats/RunProtocol.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "core/formats/Csv.h"
#include "core/formats/ResultLine.h"
#include "core/text/Number.h"

namespace erudion {

namespace {

constexpr size_t kFieldCount = 11 + kStageCount + 6;

std::string StageField(int stage) {
    char name[8];
    std::snprintf(name, sizeof name, "t%02d", stage);
    return name;
}

template <typename List>
std::string Joined(const List& parts, std::string_view between) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text.append(between);
        if constexpr (std::is_same_v<typename List::value_type, int>)
            text += std::to_string(parts[i]);
        else
            text += parts[i];
    }
    return text;
}

// The parts of `text` between `between`s, as views into it; none for an empty text.
std::vector<std::string_view> Parts(std::string_view text, char between) {
    std::vector<std::string_view> parts;
    if (text.empty()) return parts;
    for (;;) {
        const size_t at = text.find(between);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// The same parts, each a text of its own.
std::vector<std::string> Split(std::string_view text, char between) {
    const std::vector<std::string_view> parts = Parts(text, between);
    return std::vector<std::string>(parts.begin(), parts.end());
}

std::optional<int> Number(std::string_view digits) { return WholeNumberIn(digits, 0, 999999999); }

std::string WithoutLeadingSpaces(std::string_view note) {
    note.remove_prefix(std::min(note.find_first_not_of(' '), note.size()));
    return std::string(note);
}

// A record from a row's fields (strings or views into the row); nothing when they are not a
// record's.
template <typename Field>
std::optional<ProtocolRecord> RecordOf(const std::vector<Field>& c) {
    if (c.size() != kFieldCount || c[0] == "run") return std::nullopt;
    ProtocolRecord record;
    record.run.assign(c[0]);
    record.hosts = Split(c[1], '/');
    record.who.Names.assign(c[2]);
    record.who.Class.assign(c[3]);
    record.who.School.assign(c[4]);
    record.set.assign(c[5]);
    record.started.assign(c[6]);
    record.ended.assign(c[7]);
    record.stage.assign(c[8]);
    record.time.assign(c[9]);
    record.note.assign(c[10]);
    size_t at = 11;
    for (std::string& clock : record.passed) clock.assign(c[at++]);
    for (std::string_view number : Parts(c[at++], ' ')) {
        const std::optional<int> stage = Number(number);
        if (!stage || *stage < 1 || *stage > kStageCount) return std::nullopt;
        record.master.push_back(*stage);
    }
    const std::vector<std::string_view> wrong = Parts(c[at++], ' ');
    if (!wrong.empty() && wrong.size() != kStageCount) return std::nullopt;
    for (size_t s = 0; s < wrong.size(); ++s) {
        const std::optional<int> count = Number(wrong[s]);
        if (!count) return std::nullopt;
        record.wrong[s] = *count;
    }
    const std::optional<int> away = Number(c[at++]), awaySeconds = Number(c[at++]);
    record.resumed = Split(c[at++], ' ');
    const std::optional<int> extra = Number(c[at++]);
    if (!away || !awaySeconds || !extra) return std::nullopt;
    record.away = *away;
    record.awaySeconds = *awaySeconds;
    record.extraMinutes = *extra;
    return record;
}

}  // namespace

std::string ProtocolFileName(std::string_view school) {
    return std::string(kProtocolFilePrefix) + std::string(school) +
           std::string(kProtocolFileExtension);
}

std::string ProtocolHeading() {
    std::string text = "run;pc;names;class;school;set;started;ended;stage;time;note";
    for (int stage = 1; stage <= kStageCount; ++stage) text += ";" + StageField(stage);
    return text + ";master;wrong;away;away_s;resumed;extra";
}

std::string FormatProtocolRecord(const ProtocolRecord& record) {
    std::vector<std::string> cells = {record.run,        Joined(record.hosts, "/"),
                                      record.who.Names,  record.who.Class,
                                      record.who.School, record.set,
                                      record.started,    record.ended,
                                      record.stage,      record.time,
                                      record.note};
    cells.insert(cells.end(), record.passed.begin(), record.passed.end());
    cells.push_back(Joined(record.master, " "));
    cells.push_back(Joined(record.wrong, " "));
    cells.push_back(std::to_string(record.away));
    cells.push_back(std::to_string(record.awaySeconds));
    cells.push_back(Joined(record.resumed, " "));
    cells.push_back(std::to_string(record.extraMinutes));
    std::string row;
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) row.push_back(';');
        AppendCsvField(row, cells[c]);
    }
    return row;
}

std::optional<ProtocolRecord> ParseProtocolRecord(std::string_view row) {
    // Most rows hold no quote: their fields are read in place.
    if (const auto views = SplitUnquotedCsvRow(row)) return RecordOf(*views);
    const std::optional<std::vector<std::string>> cells = SplitCsvRow(row);
    return cells ? RecordOf(*cells) : std::nullopt;
}

bool ProtocolHoldsRun(std::string_view text, std::string_view run) {
    if (run.empty()) return false;
    // Row by row: a search for the id itself would stop at every digit of every time in the file,
    // and a save runs this over the whole of its school's protocol.
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest.size() > run.size() && rest.substr(0, run.size()) == run &&
            rest[run.size()] == ';')
            return true;
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) break;
        at += end + 1;
    }
    return false;
}

ProtocolRecord ProtocolOf(const JournalRecord& journal, std::string ended, std::string_view runId) {
    const RunHistory& history = journal.history;
    ProtocolRecord record;
    record.run = history.run.empty() ? std::string(runId) : history.run;
    record.hosts = history.hosts;
    if (record.hosts.empty() && !journal.host.empty()) record.hosts = {journal.host};
    record.who = journal.who;
    record.set = journal.riddleSet;
    record.started = history.started;
    record.ended = std::move(ended);
    record.stage = journal.run.CurrentStage;
    record.time = journal.run.RecordedTime;
    record.note = WithoutLeadingSpaces(journal.run.FinishNote);
    for (size_t s = 0; s < history.passed.size() && s < record.passed.size(); ++s)
        record.passed[s] = history.passed[s];
    record.master = history.master;
    for (size_t s = 0; s < history.wrong.size() && s < record.wrong.size(); ++s)
        record.wrong[s] = history.wrong[s];
    record.away = AwayCount(journal);
    record.awaySeconds = AwaySeconds(journal);
    record.extraMinutes = journal.extraMinutes;
    record.resumed = history.resumed;
    return record;
}

}  // namespace erudion
