#pragma once
// The one line a run leaves in its school's results file, in its two forms: the stage line and
// the not-started line. Builds UTF-8 text without the line end, always a single line (a line
// break inside a value becomes a space); the file adds CR LF and the code page. It neither
// reads nor writes files.
#include <string>
#include <string_view>

#include "core/quiz/RunState.h"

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

}  // namespace erudion
