/*
 * Turns the record of a run into one semicolon-separated row and back. ProtocolOf gathers a record
 * from a journal and FormatProtocolRecord writes one as a row; in the other direction
 * ReadProtocolRow splits a row into views, RowOf checks and converts them, and ParseProtocolRecord
 * copies the result into a record that owns its texts. ProtocolHeading, FormatProtocolRecord and
 * RowOf each spell out the column order on their own, so a column added or moved in one has to be
 * changed in all three, along with kFieldCount.
 */
#include "core/formats/RunProtocol.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <type_traits>

#include "core/formats/Csv.h"
#include "core/formats/ResultLine.h"
#include "core/quiz/Clock.h"
#include "core/text/Number.h"

namespace erudion {

namespace {

// Eleven columns from run to note, one passing time per stage, then six from master to extra: 11 +
// 20 + 6 = 37.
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
        // Chosen at compile time: std::to_string takes no text, so a plain `if` would not compile
        // for a list of strings.
        if constexpr (std::is_same_v<typename List::value_type, int>)
            text += std::to_string(parts[i]);
        else
            text += parts[i];
    }
    return text;
}

// Hands each part of `text` between `between`s to `take` (none of an empty text), as views
// into it, until `take` answers false; whether it never did.
template <typename Take>
bool EveryPart(std::string_view text, char between, Take take) {
    // Without this an empty column would come out of Split as one empty text instead of an empty
    // list.
    if (text.empty()) return true;
    for (;;) {
        const size_t at = text.find(between);
        if (!take(text.substr(0, at))) return false;
        if (at == std::string_view::npos) return true;
        text.remove_prefix(at + 1);
    }
}

// The same parts, each a text of its own.
std::vector<std::string> Split(std::string_view text, char between) {
    std::vector<std::string> parts;
    EveryPart(text, between, [&](std::string_view part) {
        parts.emplace_back(part);
        return true;
    });
    return parts;
}

std::optional<int> Number(std::string_view digits) { return WholeNumberIn(digits, 0, 999999999); }

std::string WithoutLeadingSpaces(std::string_view note) {
    // A note that is empty or all spaces gives npos, which min brings down to the size; removing
    // more than the view holds is undefined.
    note.remove_prefix(std::min(note.find_first_not_of(' '), note.size()));
    return std::string(note);
}

// A record from a row's fields (views into the row, or into its unquoted copy); nothing when
// they are not a record's.
std::optional<ProtocolRow> RowOf(std::span<const std::string_view, kFieldCount> c) {
    // The heading has the right number of fields too; its first field tells it from a run's row.
    if (c[0] == "run") return std::nullopt;
    ProtocolRow row;
    row.run = c[0];
    row.hosts = c[1];
    row.names = c[2];
    row.klass = c[3];
    row.school = c[4];
    row.set = c[5];
    row.started = c[6];
    row.ended = c[7];
    row.stage = c[8];
    row.time = c[9];
    row.note = c[10];
    size_t at = 11;
    for (size_t s = 0; s < kStageCount; ++s) {
        row.passed[s] = c[at++];
        // A time ClockSeconds cannot read becomes -1 and does not refuse the row, unlike a bad
        // number in the columns below.
        row.passedSeconds[s] = ClockSeconds(row.passed[s]).value_or(-1);
    }
    row.master = c[at++];
    if (!EveryPart(row.master, ' ', [](std::string_view number) {
            const std::optional<int> stage = Number(number);
            return stage && *stage >= 1 && *stage <= kStageCount;
        }))
        return std::nullopt;
    // No numbers, or one for each stage.
    size_t wrong = 0;
    // The test against kStageCount comes before the store, so a 21st number is refused and never
    // stored. An empty column leaves row.wrong as it was made; a list of five, say, is refused
    // after the walk.
    if (!EveryPart(c[at++], ' ',
                   [&](std::string_view number) {
                       const std::optional<int> count = Number(number);
                       if (!count || wrong == kStageCount) return false;
                       row.wrong[wrong++] = *count;
                       return true;
                   }) ||
        (wrong != 0 && wrong != kStageCount))
        return std::nullopt;
    // The two initialisers run left to right, so away takes its column before awaySeconds takes
    // the next.
    const std::optional<int> away = Number(c[at++]), awaySeconds = Number(c[at++]);
    row.resumed = c[at++];
    const std::optional<int> extra = Number(c[at++]);
    if (!away || !awaySeconds || !extra) return std::nullopt;
    row.away = *away;
    row.awaySeconds = *awaySeconds;
    row.extraMinutes = *extra;
    return row;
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
    // The joiners must be those ParseProtocolRecord splits at, so a host must not hold "/" nor an
    // entry of resumed a space.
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

// The row's views point into `text` when no field is quoted and into `unquoted` otherwise, so the
// caller must keep both alive and unchanged while using the row.
std::optional<ProtocolRow> ReadProtocolRow(std::string_view text, std::string& unquoted) {
    unquoted.clear();
    std::array<std::string_view, kFieldCount> fields;
    // Most rows hold no quote: their fields are read in place.
    if (const std::optional<size_t> count = SplitUnquotedCsvRow(text, fields))
        return *count == kFieldCount ? RowOf(fields) : std::nullopt;
    const std::optional<std::vector<std::string>> cells = SplitCsvRow(text);
    if (!cells || cells->size() != kFieldCount) return std::nullopt;
    size_t size = 0;
    for (const std::string& cell : *cells) size += cell.size();
    unquoted.reserve(size);
    for (const std::string& cell : *cells) unquoted += cell;
    // The views are cut only after every cell is appended, since `cells` ends with this call and
    // growing `unquoted` could move its buffer. No separator is stored, the cells' sizes give the
    // bounds: "ab", "", "c" become "abc" with views at 0, 2 and 2.
    size_t at = 0;
    for (size_t f = 0; f < kFieldCount; ++f) {
        fields[f] = std::string_view(unquoted).substr(at, (*cells)[f].size());
        at += (*cells)[f].size();
    }
    std::optional<ProtocolRow> row = RowOf(fields);
    if (!row) unquoted.clear();
    return row;
}

// The row's views may point into the local `unquoted`, so each text is copied into the record
// before that goes out of scope.
std::optional<ProtocolRecord> ParseProtocolRecord(std::string_view text) {
    std::string unquoted;
    const std::optional<ProtocolRow> row = ReadProtocolRow(text, unquoted);
    if (!row) return std::nullopt;
    ProtocolRecord record;
    record.run.assign(row->run);
    record.hosts = Split(row->hosts, '/');
    record.who.Names.assign(row->names);
    record.who.Class.assign(row->klass);
    record.who.School.assign(row->school);
    record.set.assign(row->set);
    record.started.assign(row->started);
    record.ended.assign(row->ended);
    record.stage.assign(row->stage);
    record.time.assign(row->time);
    record.note.assign(row->note);
    for (size_t s = 0; s < kStageCount; ++s) record.passed[s].assign(row->passed[s]);
    ForEachMasterStage(*row, [&](int stage) { record.master.push_back(stage); });
    record.wrong = row->wrong;
    record.away = row->away;
    record.awaySeconds = row->awaySeconds;
    record.resumed = Split(row->resumed, ' ');
    record.extraMinutes = row->extraMinutes;
    return record;
}

bool ProtocolHoldsRun(std::string_view text, std::string_view run) {
    if (run.empty()) return false;
    // Row by row: a search for the id itself would stop at every digit of every time in the file,
    // and a save runs this over the whole of its school's protocol.
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        // The ";" after the id keeps "12" from matching a row of run "123", and the size test
        // makes sure there is a character to look at.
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
    // The history's own id wins; the caller's is used only when the history has none.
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
    // Copies as many as both hold: a shorter history leaves the remaining stages at their initial
    // value, and a longer one is cut.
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
