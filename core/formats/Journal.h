#pragma once
// The run journal's on-disk forms: the record a journal holds and its text, the take-over mark
// and its text, the names of a run's files, and how fresh the journal of a live run is. This
// is the one place that knows them; it neither reads nor writes files, runs no thread and builds
// no message (store/RunJournal.h writes journals, store/Recovery.h and store/Resume.h read them,
// and so does the live board).
//
// A run's files share one stem, ".erudion-<host>-<run id>", named after the PC and a random
// identifier so that runs never meet, not even runs on PCs cloned from one image (one host name):
//   <stem>.run          the journal
//   <stem>.run.tmp      the journal's next content while it is written
//   <stem>.lock         locked for as long as the run lives
//   <stem>.taken        the take-over mark: which journal carries the run's line
//   <stem>.run.broken   a journal (or, "<stem>.run.tmp.broken", a temporary file) that could not
//                       be read, set aside; "<stem>.run.<n>.broken" when that name was taken
// The host part is the host name as HostForFileName writes it, so it holds no '-' and the run id
// follows the only one. A run id is the 16 lowercase hexadecimal digits RunIdText writes;
// a decimal number ("<n>", or "<n>.<m>"), as a process id would name a run, is a run id too, and
// such a run is recovered and continued like any other. Nothing else is a run's file.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/quiz/RunState.h"

namespace erudion {

// A time when no window of the quiz was the active one while the run was in play (another
// program had the focus, the desktop was clicked, the screen was locked): from `start`, the run's
// clock in seconds, for `seconds` (whole seconds, at least one).
struct AwayInterval {
    int start = 0;
    int seconds = 0;
    bool operator==(const AwayInterval&) const = default;
};

// What a run's protocol record (core/formats/RunProtocol.h) needs beyond its line, kept from the
// run's start through every continuation. Each line is written only when its value is not empty
// ("run=", "started=", "passed=", "master=", "wrong=", "hosts=", "resumed="), so a journal
// without them reads, as a run of which nothing more is known.
struct RunHistory {
    std::string run;      // the run's first id (the journal's), kept across take-over and resume
    std::string started;  // the PC's local time at the start, "YYYY-MM-DD HH:MM:SS"
    // Per stage, 20 of them once any is passed: the clock when it was passed, "" where it was not
    // (written "-").
    std::vector<std::string> passed = {};
    std::vector<int> master = {};  // the stages passed with the master answer, in that order
    std::vector<int> wrong = {};   // per stage, 20 of them once any is counted: wrong answers
    std::vector<std::string> hosts = {};    // every PC the run went on, in order ('/' between)
    std::vector<std::string> resumed = {};  // each continuation, "HH:MM:SS@pc" (the run's clock)
    bool operator==(const RunHistory&) const = default;
};

// One journal's content.
struct JournalRecord {
    Registration who;
    RunState run;
    std::string clock;    // the clock when this record was made
    std::string updated;  // wall-clock time of this record, UTC, "2026-12-15T09:20:00Z"
    // Set just before the results line is appended: the results file's size then. A line
    // formatted from this record found at or after that offset means the line was written.
    std::optional<std::uint64_t> appendingAt;
    // The name of the riddle set in play; empty for the built-in set. Written only when not
    // empty ("riddles=<name>"), so a journal without it is a run on the built-in set.
    std::string riddleSet = {};
    // The name of the PC whose program wrote it, as the system reports it. The line is optional:
    // where a journal lacks it, the host part of the journal's name is all that is known.
    std::string host = {};
    // Set while a program takes another PC's run over: the taken journal's stem (see
    // TakeoverMark). Such a journal is the run's only when the mark under `from` names it.
    std::string from = {};
    // With `from`: the size of the results file of the run's school before the taken journal
    // was last read, while it was not leaving; the run's line, should it have been written before
    // the take-over, is at or after it. An older journal lacks it: then the whole file is looked
    // at.
    std::optional<std::uint64_t> resultsBefore = {};
    // The times the run was away from the quiz, in order. Written only when there are any
    // ("away=<start>+<seconds> ..."), so a journal without the line is a run never away.
    std::vector<AwayInterval> away = {};

    // Exam mode: whether the run was played in it ("exam=1", written only when true), and the
    // run's clock when the organiser's key ended it ("exam-ended=<clock>", only when not empty).
    bool exam = false;
    std::string examEnded = {};

    // For the run's protocol record.
    RunHistory history = {};

    // The extra time the organiser gave the team, in minutes (1 to kMaxExtraMinutes): the run's
    // limit is the hour and these. Written only when not 0 ("extra=<minutes>"), so a journal
    // without it is a run of the hour alone.
    int extraMinutes = 0;

    bool operator==(const JournalRecord&) const = default;
};

// How many times the run was away, and for how many seconds in all.
int AwayCount(const JournalRecord& record);
int AwaySeconds(const JournalRecord& record);

std::string FormatJournal(const JournalRecord& record);
// Nothing when the text is not a whole journal (cut short, altered, another format).
std::optional<JournalRecord> ParseJournal(std::string_view text);

// The mark under a run's names: the journal that carries the run's line from now on (its stem,
// ".erudion-<host>-<run id>") and the name of the PC whose program keeps it.
struct TakeoverMark {
    std::string host = {};
    std::string run;
    bool operator==(const TakeoverMark&) const = default;
};
std::string FormatMark(const TakeoverMark& mark);
std::optional<TakeoverMark> ParseMark(std::string_view text);

// Far more than any journal the quiz writes: a journal holds the registration once, and even
// a name of a megabyte pasted into a box (Windows' boxes take any length) fits many times. A
// larger file is no journal; it is set aside unread, like any journal that cannot be read.
inline constexpr std::uint64_t kMaxJournalBytes = 16 << 20;

inline constexpr std::string_view kJournalPrefix = ".erudion-";
inline constexpr std::string_view kJournalSuffix = ".run";
inline constexpr std::string_view kJournalTempSuffix = ".run.tmp";
inline constexpr std::string_view kLockSuffix = ".lock";
inline constexpr std::string_view kBrokenSuffix = ".broken";
inline constexpr std::string_view kTakenSuffix = ".taken";

// The host name as it goes into file names: letters, digits, '.', '_' kept, all else '_'
// ('-' too, so that the run identifier after the '-' is never mistaken). Never empty, and
// never dots alone ("." and ".." name folders): such a host becomes underscores.
std::string HostForFileName(std::string_view host);
// A run identifier as it goes into file names: 16 hexadecimal digits.
std::string RunIdText(std::uint64_t id);
// ".erudion-<host>-<run id>", the common start of a run's file names.
std::string JournalStem(std::string_view host, std::string_view runId);

// Which of a run's files a name is.
enum class JournalFile : std::uint8_t { Journal, Temporary, Lock, Broken, Taken };

// A run file's name taken apart; the views are into the name that was parsed.
struct JournalName {
    std::string_view stem;   // ".erudion-<host>-<run id>"
    std::string_view host;   // as the name has it (HostForFileName's form)
    std::string_view runId;  // "0123456789abcdef", or a decimal "<n>" or "<n>.<m>"
    JournalFile kind = JournalFile::Journal;
};

// The one reading of a run file's name (a name, no folder): what it is and whose, or nothing when
// it is not one of a run's files as listed above (another file, a name with a folder in it, a
// host or run id that no run is given).
std::optional<JournalName> ParseJournalName(std::string_view fileName);

// Whether `fileName` is a journal's (JournalFile::Journal), of any host.
bool IsJournalFileName(std::string_view fileName);

// How fresh the journal of a live run is, as one rule for its writer and its readers. The quiz
// rewrites its journal at every accepted answer and, with the clock alone, every kRefresh. The
// live board shows a run whose journal has gone unwritten for kLost as «нет связи»; a start on
// another PC offers to continue it once it has gone unwritten for kStale. The numbers belong
// together: kLost is several refreshes, so that a slow write or two on a busy shared folder
// does not make a live run look lost; kStale is twice kLost, so that a run is offered elsewhere
// (where a second PC would play it on) only well after the board has shown it lost, never while
// its program may still be writing.
struct JournalFreshness {
    static constexpr std::chrono::seconds kRefresh{10};
    static constexpr std::chrono::seconds kLost{60};
    static constexpr std::chrono::seconds kStale{120};
};
static_assert(JournalFreshness::kLost >= 3 * JournalFreshness::kRefresh);
static_assert(JournalFreshness::kStale >= 2 * JournalFreshness::kLost);

}  // namespace erudion
