#pragma once
// The one line a run leaves in its school's results file, in its two forms: the stage line and
// the not-started line; written and read back here, and nowhere else.
//
// Writing builds UTF-8 text without the line end, always a single line (a line break inside a
// value becomes a space); the file adds CR LF and the code page.
//
// Reading takes a line apart from its right end, where every piece has a fixed shape: the note,
// the time, the stage, then the school number, which the file name already gives. What is left
// is "names  class". Where that holds one gap of two or more spaces, the class begins after it;
// where it holds several, the class begins after the one gap that leaves a text of a class's
// form (a grade 1-11, alone or followed by something that is not a digit), and a line where no
// gap or more than one does so is refused as ambiguous rather than split by a guess. A run the
// quiz cannot have written (a time at or after the hour) is refused too. Reading works on UTF-8
// text without the line end.
//
// It neither reads nor writes files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/quiz/Clock.h"
#include "core/quiz/RunState.h"
#include "core/quiz/Stages.h"

namespace erudion {

inline constexpr std::string_view kFieldSeparator = "  ";
inline constexpr std::string_view kStagePiece = "  Этап №";
inline constexpr std::string_view kTimePiece = "  Время:";
inline constexpr std::string_view kNotStartedPiece = " - Эрудион не начат";
inline constexpr std::string_view kLineEnd = "\r\n";

std::string FormatResultLine(const Registration& who, const RunState& run);

// The report shown on leaving: "Ваше время:" + RecordedTime + "   Ваш этап №: " + CurrentStage
std::string ProgressReportText(const RunState& run);

inline constexpr std::string_view kResultsFilePrefix = "res_";
inline constexpr std::string_view kResultsFileExtension = ".txt";

// "res_" + school + ".txt": relative, in the working directory.
std::string ResultsFileName(std::string_view school);

// The line read back, as the standings and the live board take it.

// How a line ends: its note, or the not-started form.
enum class Ending : uint8_t { Early, TimeUp, Interrupted, NotStarted };

inline constexpr int kStageFinished = kStageCount + 1;  // "Эрудион завершен"

// The run as its line tells it, in the form the standings need.
struct RunRecord {
    int Stage = 0;     // 1..kStageCount, kStageFinished, or 0 when no stage was begun
    int Seconds = -1;  // the recorded time; -1 when the line holds none
    Ending End = Ending::NotStarted;
    bool operator==(const RunRecord&) const = default;
};

// The run texts the quiz held when it wrote the line ("0" as stage for the not-started line).
RunState TextsOf(const RunRecord& run);

// The texts as written in the standings: the stage ("12", "Эрудион завершен" or empty), the
// time (empty when none) and the ending without its leading spaces ("досрочно", "не начат"...).
std::string_view StageText(int stage);
std::string_view EndingText(Ending ending);

// One line read back.
struct ResultEntry {
    Registration Who;
    RunRecord Run;
    size_t Source = 0;  // which input file, as numbered by the caller
    size_t Line = 0;    // 1-based line number in that file
};

enum class LineError {
    EmptyLine,      // nothing between two line ends
    WrongEncoding,  // not Windows-1251 text (UTF-8, UTF-16, byte 0x98)
    TooLong,        // longer than any results line can reasonably be: not read at all
    NoEnding,  // no note and no " - Эрудион не начат" at the end: cut short or foreign
    NoTime,    // no "  Время:" before the note
    BadTime,   // the time is not HH:MM:SS, or is missing while the stage is given
    NoStage,   // no "  Этап №" before the time
    BadStage,  // the stage is not 1..20 or "Эрудион завершен", or is given without a time
    NoStageWithoutTimeUp,  // no stage and no time, which only the hour running out leaves
    AfterTheHour,          // a time of 01:00:00 or more: recorded after the hour was over
    SchoolMismatch,        // the line does not end with the school number of its file name
    NoClass,               // no two spaces between names and class
    AmbiguousClass,        // several gaps of two spaces, and not exactly one leaves a class's form
    JoinedLines,           // the names hold the end of another line of this school: it lost its end
};

// A short Russian description for the organiser, without file or line.
std::string_view Describe(LineError error);

using ParsedLine = std::variant<ResultEntry, LineError>;
using ParsedRun = std::variant<RunRecord, LineError>;

// `line` is decoded UTF-8 text without CR LF; `school` comes from the file name. A time at or
// past `limitSeconds` is AfterTheHour (ReadRun).
ParsedLine ParseResultLine(std::string_view line, std::string_view school,
                           int limitSeconds = kTimeLimitSeconds);

// The stage, time and note of a stage line as written, checked against each other. The run's
// limit is the hour, or, for a team given extra time, the hour and its extra minutes: no time
// is recorded at it or later.
ParsedRun ReadRun(std::string_view stage, std::string_view time, std::string_view note,
                  int limitSeconds = kTimeLimitSeconds);

// Whether `text` has a class's form: a grade 1-11 alone or followed by a non-digit.
bool HasClassForm(std::string_view text);

}  // namespace erudion
