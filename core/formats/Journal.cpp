/*
 * Turns a JournalRecord and a TakeoverMark into text and back, and builds and takes apart the
 * names of the files that belong to a journal. Both texts share one frame: a header line,
 * key=value lines and a closing "end", which Body checks before a parser looks at any value. The
 * readers are strict, and a damaged, repeated or unknown line makes the whole text unreadable
 * instead of giving a partly filled record. On the name side, HostForFileName and RunIdText
 * produce just the forms that ParseJournalName accepts. Nothing here opens a file or keeps state
 * between calls.
 */
#include "core/formats/Journal.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "core/text/Number.h"

namespace erudion {

namespace {

// Body compares the whole header line, so a text with another number in it is refused outright.
// The mark has a header of its own, so neither parser accepts the other's text.
constexpr std::string_view kHeader = "erudion-journal 1";
constexpr std::string_view kMarkHeader = "erudion-taken 1";
constexpr std::string_view kEnd = "end";
// The optional line of the riddle set's name (JournalRecord::riddleSet).
constexpr std::string_view kRiddleSetKey = "riddles";
// The optional line of the times away (JournalRecord::away).
constexpr std::string_view kAwayKey = "away";
// The optional lines of exam mode (JournalRecord::exam, JournalRecord::examEnded).
constexpr std::string_view kExamKey = "exam";
constexpr std::string_view kExamEndedKey = "exam-ended";
// The optional line of the team's extra minutes (JournalRecord::extraMinutes).
constexpr std::string_view kExtraKey = "extra";

// One value a line: backslash, CR and LF escaped so that any typed text fits on one line.
std::string Escape(std::string_view value) {
    // The backslash has to be escaped too, or a typed backslash followed by n would come back from
    // Unescape as a line break.
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash that ends the value has none,
        // and the value is refused.
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// One row of the table of required lines. Exactly one of the three member pointers must be set:
// Slot takes the first that is not null and falls back on `run` without a test, so a row with none
// would dereference a null member pointer.
struct Field {
    std::string_view key;
    std::string JournalRecord::*text = nullptr;
    std::string Registration::*who = nullptr;
    std::string RunState::*run = nullptr;
};

// The text fields, in the order they are written.
const Field kFields[] = {
    {"names", nullptr, &Registration::Names},
    {"class", nullptr, &Registration::Class},
    {"school", nullptr, &Registration::School},
    {"stage", nullptr, nullptr, &RunState::CurrentStage},
    {"time", nullptr, nullptr, &RunState::RecordedTime},
    {"note", nullptr, nullptr, &RunState::FinishNote},
    {"clock", &JournalRecord::clock},
    {"updated", &JournalRecord::updated},
};

// Lines a journal may lack: a journal without one reads as if its value were empty.
struct OptionalField {
    std::string_view key;
    std::string JournalRecord::*text;
};
const OptionalField kOptionalFields[] = {
    {"host", &JournalRecord::host},
    {"from", &JournalRecord::from},
};

// The lines of `text` between `header` and "end"; nothing when it is not whole.
std::optional<std::vector<std::string_view>> Body(std::string_view text, std::string_view header) {
    // Each line, the last included, must end in LF, so a text cut anywhere before its final line
    // break is refused. Requiring two lines keeps the header and "end" apart, and "end" must be
    // the very last line, so nothing may follow it. A frame with nothing between them gives an
    // empty list, which is not a failure here. The lines are views into `text`.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 2 || lines.front() != header || lines.back() != kEnd) return std::nullopt;
    return std::vector<std::string_view>(lines.begin() + 1, lines.end() - 1);
}

// Serves both directions: FormatJournal reads through the reference and ParseJournal assigns
// through it, so one table drives the writing and the reading of the required lines.
std::string& Slot(JournalRecord& record, const Field& field) {
    if (field.text) return record.*field.text;
    if (field.who) return record.who.*field.who;
    return record.run.*field.run;
}

std::optional<std::uint64_t> ParseOffset(std::string_view digits) {
    // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the sum below
    // cannot overflow. Leading zeros pass; a caller that minds them has to check for itself.
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// A number of up to nine digits (a clock of 100 hours has six), no sign.
std::optional<int> ParseCount(std::string_view digits) {
    return WholeNumberIn(digits, 0, 999999999);
}

std::string FormatAway(const std::vector<AwayInterval>& away) {
    // Two intervals, 12 seconds from 65 and 5 seconds from 300, become "65+12 300+5". Digits, plus
    // and space need no escaping, so this value is written and read without Escape.
    std::string text;
    for (const AwayInterval& interval : away) {
        if (!text.empty()) text += ' ';
        text += std::to_string(interval.start) + "+" + std::to_string(interval.seconds);
    }
    return text;
}

// The run's history (RunHistory): its lines, each written only when not empty.
constexpr std::string_view kRunKey = "run";
constexpr std::string_view kStartedKey = "started";
constexpr std::string_view kPassedKey = "passed";
constexpr std::string_view kMasterKey = "master";
constexpr std::string_view kWrongKey = "wrong";
constexpr std::string_view kHostsKey = "hosts";
constexpr std::string_view kResumedKey = "resumed";
// Stands for an empty clock in the "passed" line, whose entries are told apart by single spaces
// and counted on reading.
constexpr std::string_view kNotPassed = "-";

std::string Joined(const std::vector<std::string>& parts, char between) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Goes by the index and not by whether `text` is still empty, so an empty first part still
        // gets its separator and the later parts keep their positions.
        if (i > 0) text.push_back(between);
        text += parts[i];
    }
    return text;
}

// "<start>+<seconds>" separated by single spaces; nothing when any of it is not so, or empty.
std::optional<std::vector<AwayInterval>> ParseAway(std::string_view text) {
    std::vector<AwayInterval> away;
    while (true) {
        const size_t space = text.find(' ');
        const std::string_view item = text.substr(0, space);
        const size_t plus = item.find('+');
        // A doubled, leading or trailing space makes an empty item, which has no plus and so fails
        // here. An empty value fails the same way, which lets ParseJournal take a non-empty `away`
        // as proof that the line was already read.
        if (plus == std::string_view::npos) return std::nullopt;
        const std::optional<int> start = ParseCount(item.substr(0, plus));
        const std::optional<int> seconds = ParseCount(item.substr(plus + 1));
        if (!start || !seconds || *seconds == 0) return std::nullopt;
        away.push_back({*start, *seconds});
        if (space == std::string_view::npos) return away;
        text.remove_prefix(space + 1);
    }
}

// Gives at least one part, and empty parts are kept: two separators in a row yield an empty one
// between them. The callers rely on this to notice stray separators, since an empty part fails
// their checks. The parts are views into `text`.
std::vector<std::string_view> Split(std::string_view text, char between) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(between);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// The limit is compared in 64 bits before the cast, so a long number is refused and never wraps
// into a small int.
std::optional<int> Count(std::string_view digits, int most) {
    const std::optional<std::uint64_t> value = ParseOffset(digits);
    if (!value || *value > static_cast<std::uint64_t>(most)) return std::nullopt;
    return static_cast<int>(*value);
}

std::string Numbers(const std::vector<int>& numbers) {
    std::vector<std::string> texts;
    for (int n : numbers) texts.push_back(std::to_string(n));
    return Joined(texts, ' ');
}

void FormatHistory(const RunHistory& history, std::string& text) {
    auto line = [&](std::string_view key, const std::string& value) {
        if (!value.empty()) text.append(key).append("=").append(Escape(value)).append("\n");
    };
    line(kRunKey, history.run);
    line(kStartedKey, history.started);
    // Works on a copy, since the placeholder belongs in the file and not in the caller's record.
    // With only the first stage passed at 00:05:10 the line starts "passed=00:05:10 - -", and
    // ParseHistoryLine turns each "-" back into an empty clock.
    std::vector<std::string> passed = history.passed;
    for (std::string& clock : passed)
        if (clock.empty()) clock = kNotPassed;
    line(kPassedKey, Joined(passed, ' '));
    line(kMasterKey, Numbers(history.master));
    line(kWrongKey, Numbers(history.wrong));
    line(kHostsKey, Joined(history.hosts, '/'));
    line(kResumedKey, Joined(history.resumed, ' '));
}

// One history line read into `history`: false when the key is not one of its lines; `bad` set
// when it is, but its value is none the history can have (or it came before).
bool ParseHistoryLine(std::string_view key, std::string_view escaped, RunHistory& history,
                      bool& bad) {
    static constexpr std::string_view kKeys[] = {kRunKey,   kStartedKey, kPassedKey, kMasterKey,
                                                 kWrongKey, kHostsKey,   kResumedKey};
    // An unknown key is not an error at this point: false hands the line back to ParseJournal,
    // which tries its remaining keys.
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) return false;
    const std::optional<std::string> unescaped = Unescape(escaped);
    // An empty value is refused because FormatHistory leaves such lines out. It also makes `once`
    // work: after a good line its member is no longer empty, so a second line with the same key
    // shows.
    bad = !unescaped || unescaped->empty();
    if (bad) return true;
    const std::string& value = *unescaped;
    // Takes whether the target is still empty, marks the line bad if it is not, and returns
    // whether reading may go on.
    auto once = [&](bool empty) {
        bad = bad || !empty;
        return !bad;
    };
    if (key == kRunKey) {
        if (once(history.run.empty())) history.run = value;
    } else if (key == kStartedKey) {
        if (once(history.started.empty())) history.started = value;
    } else if (key == kPassedKey) {
        const auto clocks = Split(value, ' ');
        // The entry's position is its stage, so the count must match exactly; a shorter list could
        // not say which stages it leaves out.
        if (!once(history.passed.empty()) || clocks.size() != kStageCount) return bad = true;
        for (std::string_view clock : clocks) {
            if (clock != kNotPassed && !ClockSeconds(clock)) return bad = true;
            history.passed.emplace_back(clock == kNotPassed ? std::string_view() : clock);
        }
    } else if (key == kMasterKey) {
        if (!once(history.master.empty())) return true;
        for (std::string_view number : Split(value, ' ')) {
            // Unlike "passed" and "wrong", this line lists stage numbers themselves, so its length
            // is free but each number must lie between 1 and kStageCount.
            const std::optional<int> stage = Count(number, kStageCount);
            if (!stage || *stage < 1) return bad = true;
            history.master.push_back(*stage);
        }
    } else if (key == kWrongKey) {
        const auto counts = Split(value, ' ');
        if (!once(history.wrong.empty()) || counts.size() != kStageCount) return bad = true;
        for (std::string_view number : counts) {
            // The limit, 1073741824, fits in an int, so the cast in Count keeps the value.
            const std::optional<int> count = Count(number, 1 << 30);
            if (!count) return bad = true;
            history.wrong.push_back(*count);
        }
    } else {
        // The key test at the top leaves only the hosts and resumed lines for this branch. They
        // differ in their separator and in the '@' that each resumed entry must contain.
        std::vector<std::string>& parts = key == kHostsKey ? history.hosts : history.resumed;
        if (!once(parts.empty())) return true;
        for (std::string_view part : Split(value, key == kHostsKey ? '/' : ' ')) {
            if (part.empty() || (key == kResumedKey && part.find('@') == std::string_view::npos))
                return bad = true;
            parts.emplace_back(part);
        }
    }
    return true;
}

}  // namespace

int AwayCount(const JournalRecord& record) { return static_cast<int>(record.away.size()); }

int AwaySeconds(const JournalRecord& record) {
    int total = 0;
    for (const AwayInterval& interval : record.away) total += interval.seconds;
    return total;
}

// The required lines come first, in table order and even when empty, because ParseJournal insists
// on them. The optional ones follow only when they hold something, so a missing line and an empty
// value mean the same on reading.
std::string FormatJournal(const JournalRecord& record) {
    std::string text(kHeader);
    text += '\n';
    for (const Field& field : kFields) {
        text.append(field.key).append("=");
        // The cast is there because Slot is shared with the parser and returns a writable
        // reference; it is only read here, so the caller's record stays unchanged.
        text.append(Escape(Slot(const_cast<JournalRecord&>(record), field))).append("\n");
    }
    for (const OptionalField& field : kOptionalFields)
        if (!(record.*field.text).empty())
            text.append(field.key).append("=").append(Escape(record.*field.text)).append("\n");
    // Tests whether the offset is present, not its value, so an offset of 0 is written as
    // "appending=0" and differs from having none.
    if (record.appendingAt) text += "appending=" + std::to_string(*record.appendingAt) + "\n";
    if (record.resultsBefore) text += "before=" + std::to_string(*record.resultsBefore) + "\n";
    if (!record.riddleSet.empty())
        text += std::string(kRiddleSetKey) + "=" + Escape(record.riddleSet) + "\n";
    if (!record.away.empty())
        text.append(kAwayKey).append("=").append(FormatAway(record.away)).append("\n");
    if (record.exam) text += std::string(kExamKey) + "=1\n";
    if (!record.examEnded.empty())
        text += std::string(kExamEndedKey) + "=" + Escape(record.examEnded) + "\n";
    FormatHistory(record.history, text);
    if (record.extraMinutes != 0)
        text += std::string(kExtraKey) + "=" + std::to_string(record.extraMinutes) + "\n";
    // Must stay last: Body takes this line as the proof that the text was written to its end.
    text.append(kEnd).append("\n");
    return text;
}

// The lines between header and "end" may come in any order, but each key at most once. One bad
// line gives up the whole record, so whatever was filled in before it is dropped with it.
std::optional<JournalRecord> ParseJournal(std::string_view text) {
    const auto lines = Body(text, kHeader);
    if (!lines) return std::nullopt;
    JournalRecord record;
    // The table lines need flags to catch a repeat, because their values may be empty. The other
    // lines refuse an empty or false value, so their own members show that they were read.
    bool seen[std::size(kFields)] = {};
    bool seenOptional[std::size(kOptionalFields)] = {};
    for (std::string_view line : *lines) {
        // Splits at the first '=', so a value may hold more of them without being escaped.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "appending") {
            // Assigns inside the condition: a repeat stops before the assignment, and digits that
            // ParseOffset refuses leave the member empty and fail the line.
            if (record.appendingAt || !(record.appendingAt = ParseOffset(value)))
                return std::nullopt;
            continue;
        }
        if (key == "before") {
            if (record.resultsBefore || !(record.resultsBefore = ParseOffset(value)))
                return std::nullopt;
            continue;
        }
        if (key == kRiddleSetKey) {
            std::optional<std::string> name = Unescape(value);
            if (!record.riddleSet.empty() || !name || name->empty()) return std::nullopt;
            record.riddleSet = std::move(*name);
            continue;
        }
        if (key == kAwayKey) {
            std::optional<std::vector<AwayInterval>> away = ParseAway(value);
            if (!record.away.empty() || !away) return std::nullopt;
            record.away = std::move(*away);
            continue;
        }
        if (key == kExamKey) {
            if (record.exam || value != "1") return std::nullopt;
            record.exam = true;
            continue;
        }
        if (key == kExamEndedKey) {
            std::optional<std::string> clock = Unescape(value);
            if (!record.examEnded.empty() || !clock || clock->empty()) return std::nullopt;
            record.examEnded = std::move(*clock);
            continue;
        }
        bool bad = false;
        // `history` may be half filled when `bad` comes back set; that does no harm, since the
        // record is discarded at once.
        if (ParseHistoryLine(key, value, record.history, bad)) {
            if (bad) return std::nullopt;
            continue;
        }
        if (key == kExtraKey) {
            // ParseOffset rules out signs and empty values but lets "05" through, hence the look
            // at the first digit below. That look comes after the test of `minutes`, so value[0]
            // exists by then.
            const std::optional<std::uint64_t> minutes = ParseOffset(value);
            // As written: 1 to 90, no sign, no leading zero.
            if (record.extraMinutes != 0 || !minutes || *minutes < 1 ||
                *minutes > kMaxExtraMinutes || value[0] == '0')
                return std::nullopt;
            record.extraMinutes = static_cast<int>(*minutes);
            continue;
        }
        bool known = false;
        for (size_t f = 0; f < std::size(kOptionalFields); ++f) {
            if (kOptionalFields[f].key != key) continue;
            std::optional<std::string> unescaped = Unescape(value);
            if (seenOptional[f] || !unescaped) return std::nullopt;
            seenOptional[f] = known = true;
            record.*kOptionalFields[f].text = std::move(*unescaped);
        }
        for (size_t f = 0; f < std::size(kFields); ++f) {
            if (kFields[f].key != key) continue;
            std::optional<std::string> unescaped = Unescape(value);
            if (seen[f] || !unescaped) return std::nullopt;
            seen[f] = known = true;
            Slot(record, kFields[f]) = std::move(*unescaped);
        }
        // A key that nothing above recognised refuses the journal, so a new kind of line has to be
        // added here as well as in FormatJournal, or its own output will not be read back.
        if (!known) return std::nullopt;
    }
    // The optional lines may be absent, but every line of kFields has to have been there, even if
    // only with an empty value.
    for (bool s : seen)
        if (!s) return std::nullopt;
    return record;
}

// For host PC1 and run 1234 the text is four lines: "erudion-taken 1", "host=PC1", "run=1234" and
// "end".
std::string FormatMark(const TakeoverMark& mark) {
    std::string text(kMarkHeader);
    text += "\nhost=" + Escape(mark.host) + "\nrun=" + Escape(mark.run) + "\n";
    text.append(kEnd).append("\n");
    return text;
}

std::optional<TakeoverMark> ParseMark(std::string_view text) {
    const auto lines = Body(text, kMarkHeader);
    // Unlike a journal, a mark has a fixed shape: exactly the host line and then the run line.
    // Swapped or extra lines are refused.
    if (!lines || lines->size() != 2) return std::nullopt;
    auto value = [](std::string_view line, std::string_view key) -> std::optional<std::string> {
        // A line shorter than the key just compares unequal. Once the test passes, the line is at
        // least as long as the key and its '=', so the substr after it stays in range.
        if (line.substr(0, key.size() + 1) != std::string(key) + "=") return std::nullopt;
        return Unescape(line.substr(key.size() + 1));
    };
    auto host = value((*lines)[0], "host"), run = value((*lines)[1], "run");
    if (!host || !run) return std::nullopt;
    return TakeoverMark{std::move(*host), std::move(*run)};
}

namespace {

// The dash is left out on purpose: it separates host from run id in a file name, and ParseStem can
// split at the first one only because no host part contains it.
constexpr std::string_view kHostCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kDecimalDigits = "0123456789";
constexpr size_t kRunIdDigits = 16;
// A decimal run id's numbers: up to the ten digits of a 32-bit process id.
constexpr size_t kMaxNumberDigits = 10;

bool Only(std::string_view text, std::string_view set, size_t maxSize) {
    return !text.empty() && text.size() <= maxSize &&
           text.find_first_not_of(set) == std::string_view::npos;
}

bool IsHostPart(std::string_view host) {
    // A part made only of dots is refused; HostForFileName never returns one.
    return Only(host, kHostCharacters, std::string_view::npos) &&
           host.find_first_not_of('.') != std::string_view::npos;
}

// Accepts three forms: 16 lowercase hex digits as RunIdText writes them, one decimal number such
// as 1234, or two joined by a dot such as 1234.567. A missing number, as in "1234.", fails because
// Only refuses empty text.
bool IsRunId(std::string_view id) {
    if (id.size() == kRunIdDigits && Only(id, kHexDigits, kRunIdDigits)) return true;
    const size_t dot = id.find('.');
    if (dot == std::string_view::npos) return Only(id, kDecimalDigits, kMaxNumberDigits);
    return Only(id.substr(0, dot), kDecimalDigits, kMaxNumberDigits) &&
           Only(id.substr(dot + 1), kDecimalDigits, kMaxNumberDigits);
}

// `stem` without the prefix, "<host>-<run id>", taken apart; nothing when it is not a stem.
std::optional<JournalName> ParseStem(std::string_view fileName, size_t stemSize, JournalFile kind) {
    // The caller must have checked that the name starts with the prefix and that `stemSize`
    // reaches beyond it; otherwise the substr below would throw or cut in the wrong place. The
    // views in the result point into `fileName` and live only as long as it does.
    const std::string_view stem = fileName.substr(0, stemSize);
    const std::string_view parts = stem.substr(kJournalPrefix.size());
    const size_t dash = parts.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view host = parts.substr(0, dash), id = parts.substr(dash + 1);
    if (!IsHostPart(host) || !IsRunId(id)) return std::nullopt;
    return JournalName{stem, host, id, kind};
}

// The size of what precedes a set-aside file's ".broken": "<stem>.run" or "<stem>.run.tmp",
// then perhaps ".<n>"; 0 when `name` (without ".broken") is not of that form.
size_t BrokenStemSize(std::string_view name) {
    // Takes off a counter first, if there is one. From "X.run.tmp.2" the ".2" goes, then
    // ".run.tmp", and the result is 1, the size of "X". In "X.run" the part after the last dot is
    // not a number, so nothing is dropped before the suffix is matched.
    if (const size_t dot = name.rfind('.');
        dot != std::string_view::npos &&
        Only(name.substr(dot + 1), kDecimalDigits, kMaxNumberDigits))
        name = name.substr(0, dot);
    for (std::string_view suffix : {kJournalTempSuffix, kJournalSuffix})
        if (name.ends_with(suffix)) return name.size() - suffix.size();
    return 0;
}

}  // namespace

// Works byte by byte, so a letter that takes two bytes in UTF-8 becomes two underscores, and
// "my-pc" becomes "my_pc". Different hosts can therefore end up with the same text.
std::string HostForFileName(std::string_view host) {
    std::string out;
    for (char c : host) out += kHostCharacters.find(c) != std::string_view::npos ? c : '_';
    // Also true for an empty name. Such a name becomes "_" and ".." becomes "__", so the result
    // always passes IsHostPart.
    if (out.find_first_not_of('.') == std::string::npos)
        out.assign(std::max<size_t>(out.size(), 1), '_');
    return out;
}

// Zero-padded to the full 16 digits, so 255 gives "00000000000000ff". The padding matters because
// IsRunId accepts the letters a to f only at exactly that length.
std::string RunIdText(std::uint64_t id) {
    char text[kRunIdDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

// Cleans the host but takes the run id as it is, so the caller must pass one that IsRunId accepts
// if ParseJournalName is to recognise the file later.
std::string JournalStem(std::string_view host, std::string_view runId) {
    return std::string(kJournalPrefix) + HostForFileName(host) + "-" + std::string(runId);
}

// Finds the kind by the ending, then lets ParseStem check what stands before it. The result holds
// views into `fileName`, so the name must outlive it.
std::optional<JournalName> ParseJournalName(std::string_view fileName) {
    if (!fileName.starts_with(kJournalPrefix)) return std::nullopt;
    struct KindBySuffix {
        std::string_view suffix;
        JournalFile kind;
    };
    static constexpr KindBySuffix kKinds[] = {
        {kJournalSuffix, JournalFile::Journal},
        {kJournalTempSuffix, JournalFile::Temporary},
        {kLockSuffix, JournalFile::Lock},
        {kTakenSuffix, JournalFile::Taken},
    };
    // The strict size test leaves at least one character between prefix and ending, so the two
    // cannot overlap. The first ending that fits decides: if the stem is then malformed, no other
    // kind is tried.
    for (const KindBySuffix& ending : kKinds)
        if (fileName.size() > kJournalPrefix.size() + ending.suffix.size() &&
            fileName.ends_with(ending.suffix))
            return ParseStem(fileName, fileName.size() - ending.suffix.size(), ending.kind);
    if (fileName.ends_with(kBrokenSuffix)) {
        const std::string_view aside = fileName.substr(0, fileName.size() - kBrokenSuffix.size());
        // BrokenStemSize gives 0 for a name of another form, which fails this comparison as well,
        // so one test covers both that and a stem with nothing after the prefix.
        if (const size_t stem = BrokenStemSize(aside); stem > kJournalPrefix.size())
            return ParseStem(fileName, stem, JournalFile::Broken);
    }
    return std::nullopt;
}

// True for the journal itself only; its temporary, lock, taken and broken companions parse as
// names too, but with another kind.
bool IsJournalFileName(std::string_view fileName) {
    const std::optional<JournalName> name = ParseJournalName(fileName);
    return name && name->kind == JournalFile::Journal;
}

}  // namespace erudion
