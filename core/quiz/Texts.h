#pragma once
// Fixed texts of the quiz that more than one module needs (UTF-8).
#include <string_view>

namespace erudion {

inline constexpr std::string_view kStageCompleted = "Эрудион завершен";  // no "!" here
inline constexpr std::string_view kStageNotStarted = "0";
inline constexpr std::string_view kNoteEarly = "   досрочно";
inline constexpr std::string_view kNoteTimeUp = "   Время истекло!";
// The line of a run that ended without leaving (killed, power cut), written at the next start.
inline constexpr std::string_view kNoteInterrupted = "   прервано";

inline constexpr std::string_view kTimeUpMessage = "Ваше время истекло!";
inline constexpr std::string_view kReportTimePrefix = "Ваше время:";
inline constexpr std::string_view kReportStagePrefix = "   Ваш этап №: ";

}  // namespace erudion
