#pragma once
// Reads one results line back into the registration and run state that wrote it. The line is
// taken apart from its right end, where every piece has a fixed shape: the note, the time, the
// stage, then the school number, which the file name already gives. What is left is
// "names  class", split at its last two spaces: a class never holds two spaces in a row, while
// names may. Works on UTF-8 text without the line end.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "quiz/RunState.h"
#include "results/ResultLine.h"

namespace erudion::standings {

// One parsed line. Run.CurrentStage is "0" (kStageNotStarted) for the not-started line, whose
// time and note are empty; otherwise the three run texts are exactly as written.
struct ResultEntry {
    Registration Who;
    RunState Run;
    size_t Source = 0;  // which input file, as numbered by the caller
    size_t Line = 0;    // 1-based line number in that file
};

enum class LineError {
    EmptyLine,      // nothing between two line ends
    WrongEncoding,  // not Windows-1251 text (UTF-8, UTF-16, byte 0x98)
    NoEnding,  // neither a note nor " - Эрудион не начат" at the end: cut short or foreign
    NoTime,   // no "  Время:" before the note
    BadTime,  // the time is not HH:MM:SS, or is missing while the stage is given
    NoStage,  // no "  Этап №" before the time
    BadStage,  // the stage is not 1..20 or "Эрудион завершен", or is given without a time
    SchoolMismatch,  // the line does not end with the school number of its file name
    NoClass,         // no two spaces between names and class
    JoinedLines,     // the names hold the pieces of another result: an earlier line lost its end
};

// A short Russian description for the organiser, without file or line.
std::string_view Describe(LineError error);

using ParsedLine = std::variant<ResultEntry, LineError>;

// `line` is decoded UTF-8 text without CR LF; `school` comes from the file name.
ParsedLine ParseResultLine(std::string_view line, std::string_view school);

// Whether `time` is a clock text "HH:MM:SS" (hours 00-99, minutes and seconds 00-59).
bool IsClockText(std::string_view time);

// Stage "1".."20" as a number, 0 for anything else.
int StageNumber(std::string_view stage);

}  // namespace erudion::standings
