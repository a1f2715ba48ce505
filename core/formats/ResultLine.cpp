#include "core/formats/ResultLine.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/quiz/Clock.h"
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view WithoutLeadingSpaces(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

constexpr std::array<std::string_view, 3> kNotes = {kNoteEarly, kNoteTimeUp, kNoteInterrupted};
constexpr std::array<Ending, 3> kNoteEndings = {Ending::Early, Ending::TimeUp, Ending::Interrupted};

constexpr std::string_view kStageNumbers[] = {"",   "1",  "2",  "3",  "4",  "5",  "6",
                                              "7",  "8",  "9",  "10", "11", "12", "13",
                                              "14", "15", "16", "17", "18", "19", "20"};
static_assert(std::size(kStageNumbers) == kStageCount + 1);

// Where the class may begin in "names  class": after each gap of two or more spaces (spaces
// beyond the two that separate go with the names). Calls `at(position)` for each.
template <class F>
void ForEachClassStart(std::string_view people, F at) {
    size_t i = 0;
    while ((i = people.find(kFieldSeparator, i)) != std::string_view::npos) {
        size_t end = people.find_first_not_of(' ', i);
        if (end == std::string_view::npos) end = people.size();
        at(end);
        i = end;
    }
}

// The position where the class begins, or the reason there is none.
std::variant<size_t, LineError> ClassStart(std::string_view people) {
    size_t gaps = 0, classForms = 0, last = 0, lastForm = 0;
    ForEachClassStart(people, [&](size_t at) {
        ++gaps;
        last = at;
        if (HasClassForm(people.substr(at))) {
            ++classForms;
            lastForm = at;
        }
    });
    if (gaps == 0) return LineError::NoClass;
    if (gaps == 1) return last;
    if (classForms == 1) return lastForm;
    return LineError::AmbiguousClass;
}

// Whether `people` holds this school's number followed by a stage or not-started piece: the
// end of an earlier line of the same file.
bool HoldsEndOfLine(std::string_view people, std::string_view school) {
    for (std::string_view piece : {kStagePiece, kNotStartedPiece})
        for (size_t at = people.find(piece); at != std::string_view::npos;
             at = people.find(piece, at + 1))
            if (people.substr(0, at).ends_with(school)) return true;
    return false;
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

std::string_view Describe(LineError error) {
    static_assert(kStageCount == 20, "the text below names the stages");
    switch (error) {
        case LineError::EmptyLine:
            return "пустая строка";
        case LineError::WrongEncoding:
            return "строка не в кодировке Windows-1251";
        case LineError::TooLong:
            return "строка слишком длинная для строки результатов, не прочитана";
        case LineError::NoEnding:
            return "строка оборвана: в конце нет ни «досрочно», ни «Время истекло!», "
                   "ни «прервано», ни «Эрудион не начат»";
        case LineError::NoTime:
            return "нет «Время:»";
        case LineError::BadTime:
            return "время не в виде ЧЧ:ММ:СС";
        case LineError::NoStage:
            return "нет «Этап №»";
        case LineError::BadStage:
            return "этап не от 1 до 20 и не «Эрудион завершен»";
        case LineError::NoStageWithoutTimeUp:
            return "нет ни этапа, ни времени, а в конце не «Время истекло!»: "
                   "так строку не пишет ни один выход";
        case LineError::AfterTheHour:
            return "время 01:00:00 или больше: этап записан, когда час уже вышел";
        case LineError::SchoolMismatch:
            return "номер школы не совпадает с именем файла";
        case LineError::NoClass:
            return "нет двух пробелов между именами и классом";
        case LineError::AmbiguousClass:
            return "не понять, где кончаются имена и начинается класс: после двух пробелов "
                   "класс вида «8», «8 Б», «10 А» должен стоять ровно в одном месте";
        case LineError::JoinedLines:
            return "две записи в одной строке: у предыдущей нет конца строки";
    }
    return "?";
}

std::string_view StageText(int stage) {
    if (stage == kStageFinished) return kStageCompleted;
    return stage >= 0 && stage <= kStageCount ? kStageNumbers[stage] : "";
}

std::string_view EndingText(Ending ending) {
    switch (ending) {
        case Ending::Early:
            return WithoutLeadingSpaces(kNoteEarly);
        case Ending::TimeUp:
            return WithoutLeadingSpaces(kNoteTimeUp);
        case Ending::Interrupted:
            return WithoutLeadingSpaces(kNoteInterrupted);
        case Ending::NotStarted:
            break;
    }
    return "не начат";
}

RunState TextsOf(const RunRecord& run) {
    if (run.End == Ending::NotStarted) return {std::string(kStageNotStarted), "", ""};
    size_t note = 0;
    while (kNoteEndings[note] != run.End) ++note;
    return {std::string(StageText(run.Stage)), run.Seconds < 0 ? "" : ClockText(run.Seconds),
            std::string(kNotes[note])};
}

bool HasClassForm(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    if (digits == 0 || digits > 2 || text[0] == '0') return false;
    int grade = digits == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    return grade <= 11;
}

ParsedRun ReadRun(std::string_view stage, std::string_view time, std::string_view note,
                  int limitSeconds) {
    RunRecord run;
    size_t n = 0;
    while (n < kNotes.size() && kNotes[n] != note) ++n;
    if (n == kNotes.size()) return LineError::NoEnding;
    run.End = kNoteEndings[n];
    std::optional<int> seconds = ClockSeconds(time);
    if (!time.empty() && !seconds) return LineError::BadTime;
    run.Stage = stage == kStageCompleted ? kStageFinished : StageNumber(stage);
    if (!stage.empty() && run.Stage == 0) return LineError::BadStage;
    // Stage and time are empty together (the hour ran out before the start) or not at all.
    if (stage.empty() && seconds) return LineError::BadStage;
    if (!stage.empty() && !seconds) return LineError::BadTime;
    if (stage.empty() && run.End != Ending::TimeUp) return LineError::NoStageWithoutTimeUp;
    // The hour strikes in the tick that shows 01:00:00 and the run stands still from then on,
    // so no stage is reached, and no exit records the clock, at that time or later.
    if (seconds && *seconds >= limitSeconds) return LineError::AfterTheHour;
    run.Seconds = seconds.value_or(-1);
    return run;
}

ParsedLine ParseResultLine(std::string_view line, std::string_view school, int limitSeconds) {
    if (line.empty()) return LineError::EmptyLine;
    ResultEntry entry;
    std::string_view head;  // everything before the stage piece or the not-started piece
    if (line.ends_with(kNotStartedPiece)) {
        head = line.substr(0, line.size() - kNotStartedPiece.size());
    } else {
        std::string_view note;
        for (std::string_view candidate : kNotes)
            if (line.ends_with(candidate)) note = candidate;
        if (note.empty()) return LineError::NoEnding;
        std::string_view rest = line.substr(0, line.size() - note.size());
        size_t timeAt = rest.rfind(kTimePiece);
        if (timeAt == std::string_view::npos) return LineError::NoTime;
        std::string_view time = rest.substr(timeAt + kTimePiece.size());
        rest = rest.substr(0, timeAt);
        size_t stageAt = rest.rfind(kStagePiece);
        if (stageAt == std::string_view::npos) {
            // A bad time says more than the missing stage that a cut-off time may hide.
            if (!time.empty() && !ClockSeconds(time)) return LineError::BadTime;
            return LineError::NoStage;
        }
        std::string_view stage = rest.substr(stageAt + kStagePiece.size());
        ParsedRun run = ReadRun(stage, time, note, limitSeconds);
        if (auto* error = std::get_if<LineError>(&run)) return *error;
        entry.Run = std::get<RunRecord>(run);
        head = rest.substr(0, stageAt);
    }
    // head is "names  class  school"; the school is known, so only the class boundary is open.
    if (head.size() < kFieldSeparator.size() + school.size() || !head.ends_with(school) ||
        !head.substr(0, head.size() - school.size()).ends_with(kFieldSeparator))
        return LineError::SchoolMismatch;
    std::string_view people = head.substr(0, head.size() - school.size() - kFieldSeparator.size());
    // A line that lost its end is continued by the next one: its school and a stage or
    // not-started piece then stand inside the names. Names that merely hold the words are read.
    if (HoldsEndOfLine(people, school)) return LineError::JoinedLines;
    std::variant<size_t, LineError> classAt = ClassStart(people);
    if (auto* error = std::get_if<LineError>(&classAt)) return *error;
    size_t at = std::get<size_t>(classAt);
    entry.Who.Names = people.substr(0, at - kFieldSeparator.size());
    entry.Who.Class = people.substr(at);
    entry.Who.School = school;
    return entry;
}

}  // namespace erudion
