/*
 * Builds, from the registration and the run's state, the results line, the progress report and the
 * results file's name, without touching a file or changing the run.
 */
#include "results/ResultLine.h"

#include "quiz/Texts.h"

namespace erudion {

std::string FormatResultLine(const Registration& who, const RunState& run) {
    std::string line;
    line.append(who.Names).append(kFieldSeparator).append(who.Class);
    line.append(kFieldSeparator).append(who.School);
    // A run not yet started ends here, so its line carries no stage, time or finish note.
    if (run.CurrentStage == kStageNotStarted) return line.append(kNotStartedPiece);
    line.append(kStagePiece).append(run.CurrentStage);
    line.append(kTimePiece).append(run.RecordedTime);
    return line.append(run.FinishNote);
}

std::string ProgressReportText(const RunState& run) {
    std::string text(kReportTimePrefix);
    text.append(run.RecordedTime).append(kReportStagePrefix).append(run.CurrentStage);
    return text;
}

std::string ResultsFileName(std::string_view school) {
    return std::string(kResultsFilePrefix).append(school).append(kResultsFileExtension);
}

}  // namespace erudion
