/*
 * Holds a board still from a given moment, turns it into text and back, and pairs the held rows
 * with real ones. FreezeMinutesOf and FreezeMoment turn a time of day into the moment a
 * BoardFreeze is built with; Take keeps the newest board until then, and afterwards answers true
 * with the kept one in Frozen(). FrozenBoardText writes the rows and ParseFrozenBoard takes them
 * back whole or not at all, after which MatchReveal joins them to a real board. The writer and
 * RowOf must agree on the order of the eight fields.
 */
#include "programs/standings/BoardFreeze.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "core/quiz/Clock.h"

namespace erudion::standings {

namespace {

constexpr std::string_view kFrozenHeader = "erudion-board-frozen 1";
constexpr std::string_view kFrozenEnd = "end";
// RowOf finds a state by comparing StateName of each of these with the field, so a state left out
// here could be written but not read back.
constexpr BoardState kStates[] = {BoardState::Playing, BoardState::Finished,    BoardState::TimeUp,
                                  BoardState::Early,   BoardState::Interrupted, BoardState::Lost};

// A text of a row's field: a backslash, tab, CR and LF written as \\, \t, \r, \n.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out.append("\\\\");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\n':
                out.append("\\n");
                break;
            default:
                out.push_back(c);
        }
    }
}

// Undoes AppendEscaped. A backslash at the end, or one before a character that AppendEscaped never
// writes after it, gives nothing instead of a guess.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'n':
                out.push_back('\n');
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The number must fill the whole text: "", "12x" and a value too large for T give nothing, while
// "-1", the mark for no time, is read as an int.
template <class T>
std::optional<T> NumberOf(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<BoardRow> RowOf(std::string_view text) {
    std::vector<std::string_view> fields;
    for (size_t at = 0;;) {
        const size_t tab = text.find('\t', at);
        fields.push_back(text.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    // Tabs inside names are escaped, so a bare tab can only part two fields and a written row
    // always splits into eight.
    if (fields.size() != 8) return std::nullopt;
    BoardRow row;
    const auto place = NumberOf<size_t>(fields[0]);
    const auto stage = NumberOf<int>(fields[1]);
    const auto seconds = NumberOf<int>(fields[3]);
    const auto recorded = NumberOf<int>(fields[4]);
    auto names = Unescaped(fields[5]), cls = Unescaped(fields[6]), school = Unescaped(fields[7]);
    const BoardState* state = std::find_if(std::begin(kStates), std::end(kStates),
                                           [&](BoardState s) { return StateName(s) == fields[2]; });
    if (!place || !stage || *stage < 0 || *stage > kStageFinished || !seconds || !recorded ||
        !names || !cls || !school || state == std::end(kStates))
        return std::nullopt;
    row.Place = *place;
    row.Stage = *stage;
    row.State = *state;
    row.Seconds = *seconds;
    row.Recorded = *recorded;
    // The other fields keep their defaults: the file holds no running clock, absences, ended exam
    // mode or extra time.
    row.Who = {std::move(*names), std::move(*cls), std::move(*school)};
    return row;
}

}  // namespace

std::optional<int> FreezeMinutesOf(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const auto hours = NumberOf<int>(text.substr(0, 2));
    const auto minutes = NumberOf<int>(text.substr(3, 2));
    if (!hours || !minutes || *hours > 23 || *minutes > 59 || text[0] == '+' || text[3] == '+')
        return std::nullopt;
    return *hours * 60 + *minutes;
}

// Tries the time on three neighbouring days and keeps the nearest. Started at 23:00 for 09:00 (540
// minutes), the candidates lie 38 and 14 hours back and 10 hours ahead, so the next morning wins.
std::int64_t FreezeMoment(int minutes, std::int64_t start) {
    const std::time_t startTime = static_cast<std::time_t>(start);
    std::tm day{};
    if (const std::tm* local = std::localtime(&startTime)) day = *local;
    std::int64_t best = start;
    std::int64_t bestDistance = INT64_MAX;
    // The day before, the day of and the day after the start: the one nearest of the three.
    for (int shift = -1; shift <= 1; ++shift) {
        std::tm at = day;
        // The day may become 0 or 32 here; mktime carries it into the neighbouring month.
        at.tm_mday += shift;
        at.tm_hour = minutes / 60;
        at.tm_min = minutes % 60;
        at.tm_sec = 0;
        // Lets mktime work out whether summer time holds on that day, which may differ from the
        // day of the start.
        at.tm_isdst = -1;
        const std::time_t moment = std::mktime(&at);
        if (moment == static_cast<std::time_t>(-1)) continue;
        const std::int64_t distance = std::abs(std::int64_t(moment) - start);
        if (distance < bestDistance) {
            best = moment;
            bestDistance = distance;
        }
    }
    return best;
}

bool BoardFreeze::Take(const Board& real, std::int64_t folderNow) {
    // Once frozen, the time is not looked at again, so a folder clock set back cannot thaw the
    // board.
    if (frozen_) {
        shown_.Problems = real.Problems;
        return true;
    }
    if (folderNow < moment_) {
        shown_ = real;
        readAt_ = folderNow;
        read_ = true;
        return false;
    }
    // No board was read in time, so this one stands in. Dating it to the moment makes the clocks'
    // advance below zero.
    if (!read_) {
        shown_ = real;
        readAt_ = moment_;
    }
    shown_.Problems = real.Problems;
    // The clocks of the runs in play stand where they stood at the moment.
    const std::int64_t since = std::max<std::int64_t>(moment_ - readAt_, 0) * 1000;
    // A board read 2 seconds before the moment with a clock of 600500 ms gets 2000 ms added and
    // shows 602 seconds. Rows without a running clock stay as read.
    for (BoardRow& row : shown_.Rows) {
        if (!row.ClockMs) continue;
        const std::int64_t clock =
            std::min<std::int64_t>(*row.ClockMs + since, kTimeLimitSeconds * 1000LL);
        row.Seconds = static_cast<int>(clock / 1000);
        // Without ClockMs the page writes no data-clock for the row, so its script does not tick
        // it.
        row.ClockMs.reset();
    }
    frozen_ = true;
    return true;
}

std::string FrozenBoardText(const FrozenBoard& frozen) {
    std::string text;
    text.append(kFrozenHeader).append("\nat=");
    AppendEscaped(text, frozen.At);
    text.push_back('\n');
    for (const BoardRow& row : frozen.Rows) {
        text.append("row=")
            .append(std::to_string(row.Place))
            .append("\t")
            .append(std::to_string(row.Stage))
            .append("\t")
            .append(StateName(row.State))
            .append("\t")
            .append(std::to_string(row.Seconds))
            .append("\t")
            .append(std::to_string(row.Recorded))
            .append("\t");
        AppendEscaped(text, row.Who.Names);
        text.push_back('\t');
        AppendEscaped(text, row.Who.Class);
        text.push_back('\t');
        AppendEscaped(text, row.Who.School);
        text.push_back('\n');
    }
    // The closing line lets the reader tell a whole file from one that was cut off between two
    // rows.
    text.append(kFrozenEnd).push_back('\n');
    return text;
}

std::optional<FrozenBoard> ParseFrozenBoard(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3 || lines.front() != kFrozenHeader || lines.back() != kFrozenEnd ||
        !lines[1].starts_with("at="))
        return std::nullopt;
    FrozenBoard frozen;
    std::optional<std::string> at = Unescaped(lines[1].substr(3));
    if (!at) return std::nullopt;
    frozen.At = std::move(*at);
    // Starts after the header and the time and stops before the closing line; a file with no rows
    // is valid. One bad row refuses the whole file.
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        if (!lines[i].starts_with("row=")) return std::nullopt;
        std::optional<BoardRow> row = RowOf(lines[i].substr(4));
        if (!row) return std::nullopt;
        frozen.Rows.push_back(std::move(*row));
    }
    return frozen;
}

std::vector<RevealRow> MatchReveal(const std::vector<BoardRow>& frozen, const Board& real) {
    std::vector<RevealRow> rows;
    rows.reserve(frozen.size() + real.Rows.size());
    std::vector<bool> matched(real.Rows.size(), false);
    for (const BoardRow& before : frozen) {
        RevealRow row;
        row.Frozen = before;
        row.Real = before;
        // Counting the rows made so far keeps these orders distinct: with 30 real rows, the fourth
        // frozen row starts with 33.
        row.RealOrder = real.Rows.size() + rows.size();  // after every real row, when none is left
        for (size_t r = 0; r < real.Rows.size(); ++r) {
            if (matched[r] || !(real.Rows[r].Who == before.Who)) continue;
            matched[r] = true;
            row.Real = real.Rows[r];
            row.RealOrder = r;
            break;
        }
        rows.push_back(std::move(row));
    }
    // Real rows still unmatched have no frozen side, which is what makes WriteRevealPage hide them
    // at first.
    for (size_t r = 0; r < real.Rows.size(); ++r)
        if (!matched[r]) rows.push_back({std::nullopt, real.Rows[r], r});
    return rows;
}

}  // namespace erudion::standings
