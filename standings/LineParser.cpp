/*
 * Takes one results line apart from the right, each step narrowing a view of the same text until
 * the names and class remain. The first piece that does not fit ends the parse, so the order of
 * the checks decides which LineError is reported. StageNumber serves both this parse and the
 * ranking, so a stage accepted here as a number is one the ranking can place.
 */
#include "standings/LineParser.h"

#include "quiz/Texts.h"

namespace erudion::standings {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view Describe(LineError error) {
    switch (error) {
        case LineError::EmptyLine:
            return "пустая строка";
        case LineError::WrongEncoding:
            return "строка не в кодировке Windows-1251";
        case LineError::NoEnding:
            return "строка оборвана: в конце нет ни «досрочно», ни «Время истекло!», "
                   "ни «Эрудион не начат»";
        case LineError::NoTime:
            return "нет «Время:»";
        case LineError::BadTime:
            return "время не в виде ЧЧ:ММ:СС";
        case LineError::NoStage:
            return "нет «Этап №»";
        case LineError::BadStage:
            return "этап не от 1 до 20 и не «Эрудион завершен»";
        case LineError::SchoolMismatch:
            return "номер школы не совпадает с именем файла";
        case LineError::NoClass:
            return "нет двух пробелов между именами и классом";
        case LineError::JoinedLines:
            return "две записи в одной строке: у предыдущей нет конца строки";
    }
    return "?";
}

bool IsClockText(std::string_view time) {
    // The length test comes first so that the fixed indexes stay in range. Only the tens digit of
    // minutes and seconds needs a limit of 5: "01:75:00" fails at time[3].
    return time.size() == 8 && IsDigit(time[0]) && IsDigit(time[1]) && time[2] == ':' &&
           time[3] >= '0' && time[3] <= '5' && IsDigit(time[4]) && time[5] == ':' &&
           time[6] >= '0' && time[6] <= '5' && IsDigit(time[7]);
}

int StageNumber(std::string_view stage) {
    // A leading zero is refused, so "0" and "05" both give 0. With at most two characters the
    // number cannot overflow: "12" becomes 1, then 1 * 10 + 2, while "21" is read in full and
    // fails the upper limit.
    if (stage.empty() || stage.size() > 2 || stage[0] == '0') return 0;
    int number = 0;
    for (char c : stage) {
        if (!IsDigit(c)) return 0;
        number = number * 10 + (c - '0');
    }
    return number <= 20 ? number : 0;
}

ParsedLine ParseResultLine(std::string_view line, std::string_view school) {
    if (line.empty()) return LineError::EmptyLine;
    ResultEntry entry;
    std::string_view head;  // everything before the stage piece or the not-started piece
    if (line.ends_with(kNotStartedPiece)) {
        head = line.substr(0, line.size() - kNotStartedPiece.size());
        entry.Run.CurrentStage = kStageNotStarted;
    } else {
        std::string_view note;
        if (line.ends_with(kNoteEarly)) {
            note = kNoteEarly;
        } else if (line.ends_with(kNoteTimeUp)) {
            note = kNoteTimeUp;
        } else {
            return LineError::NoEnding;
        }
        std::string_view rest = line.substr(0, line.size() - note.size());
        // The search runs from the right, so an earlier copy of the piece inside the names is not
        // taken for the real one.
        size_t timeAt = rest.rfind(kTimePiece);
        if (timeAt == std::string_view::npos) return LineError::NoTime;
        std::string_view time = rest.substr(timeAt + kTimePiece.size());
        // An empty time passes for now; whether it may be empty depends on the stage, which is
        // read next.
        if (!time.empty() && !IsClockText(time)) return LineError::BadTime;
        rest = rest.substr(0, timeAt);
        size_t stageAt = rest.rfind(kStagePiece);
        if (stageAt == std::string_view::npos) return LineError::NoStage;
        std::string_view stage = rest.substr(stageAt + kStagePiece.size());
        if (!stage.empty() && stage != kStageCompleted && StageNumber(stage) == 0)
            return LineError::BadStage;
        // Stage and time are empty together (the hour ran out before the start) or not at all.
        if (stage.empty() && !time.empty()) return LineError::BadStage;
        if (!stage.empty() && time.empty()) return LineError::BadTime;
        head = rest.substr(0, stageAt);
        entry.Run = RunState{std::string(stage), std::string(time), std::string(note)};
    }
    // head is "names  class  school"; the school is known, so only the class boundary is open.
    if (head.size() < kFieldSeparator.size() + school.size() || !head.ends_with(school) ||
        !head.substr(0, head.size() - school.size()).ends_with(kFieldSeparator))
        return LineError::SchoolMismatch;
    std::string_view people = head.substr(0, head.size() - school.size() - kFieldSeparator.size());
    // When a line end was lost, the last record parses normally and the pieces of the earlier one
    // stay in the names. Testing before the class split reports this even if no class boundary can
    // be found.
    if (Contains(people, kStagePiece) || Contains(people, kTimePiece) ||
        Contains(people, kNotStartedPiece))
        return LineError::JoinedLines;
    // Names may hold two spaces themselves, so the last separator counts: "А  Б  7А" gives names
    // "А  Б" and class "7А".
    size_t classAt = people.rfind(kFieldSeparator);
    if (classAt == std::string_view::npos) return LineError::NoClass;
    entry.Who.Names = people.substr(0, classAt);
    entry.Who.Class = people.substr(classAt + kFieldSeparator.size());
    entry.Who.School = school;
    return entry;
}

}  // namespace erudion::standings
