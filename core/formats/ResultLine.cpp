#include "core/formats/ResultLine.h"

#include "core/quiz/Texts.h"

namespace erudion {

namespace {

// Appends a value with each line break (CR LF, a lone CR or a lone LF) as one space, the rule
// the registration boxes apply to typing: whatever the caller passes, the line stays one line.
std::string& AppendOnOneLine(std::string& line, std::string_view value) {
    for (size_t start = 0;;) {
        size_t end = value.find_first_of("\r\n", start);
        line.append(value.substr(start, end - start));
        if (end == std::string_view::npos) return line;
        line.push_back(' ');
        start = end + (value.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

}  // namespace

std::string FormatResultLine(const Registration& who, const RunState& run) {
    std::string line;
    AppendOnOneLine(line, who.Names).append(kFieldSeparator);
    AppendOnOneLine(line, who.Class).append(kFieldSeparator);
    AppendOnOneLine(line, who.School);
    if (run.CurrentStage == kStageNotStarted) return line.append(kNotStartedPiece);
    AppendOnOneLine(line.append(kStagePiece), run.CurrentStage);
    AppendOnOneLine(line.append(kTimePiece), run.RecordedTime);
    return AppendOnOneLine(line, run.FinishNote);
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
