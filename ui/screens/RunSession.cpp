#include "ui/screens/RunSession.h"

#include "core/quiz/Stages.h"
#include "core/quiz/Texts.h"
#include "store/ResultsFile.h"

namespace erudion {

int RunSession::Start(const Registration& who) {
    // A school number that cannot name the results file would make every way out of the run
    // fail, and the number could no longer be corrected: the run does not begin with it.
    if (int failure = CheckSchoolNumber(who.School)) return failure;
    who_ = who;
    SetClock(std::string(kClockStart));
    State = {"1", clockText_, std::string(kNoteEarly)};
    Journal.Start(who, State, clockText_);
    return 0;
}

void RunSession::Continue(const JournalRecord& record) {
    who_ = record.who;
    State = record.run;
    extraMinutes_ = record.extraMinutes;
    SetClock(record.clock);
}

void RunSession::SetClock(const std::string& clock) {
    clock_.Set(ClockSeconds(clock).value_or(0));
    ShowClock();
}

void RunSession::Tick() {
    const int limit = TimeLimitSeconds(extraMinutes_);
    const int before = clock_.Seconds();
    const int shown = before % kClockCycleSeconds;  // as the text shows it
    clock_.Tick();
    if (!hourOver_ && shown < limit && shown + (clock_.Seconds() - before) > limit)
        clock_.Hold(before + (limit - shown));
    ShowClock();
    Journal.Tick(State, clockText_);
}

void RunSession::CatchUp() {
    const int limit = TimeLimitSeconds(extraMinutes_);
    const int seconds = clock_.Seconds() % kClockCycleSeconds;
    if (hourOver_ || seconds >= limit) return;
    clock_.CatchUp(clock_.Seconds() - seconds + limit - 1);
    ShowClock();
}

void RunSession::SetExtraMinutes(int minutes) {
    extraMinutes_ = minutes;
    Journal.SetExtraMinutes(minutes);
}

bool RunSession::AtTimeLimit() const {
    return ClockSeconds(clockText_) == TimeLimitSeconds(extraMinutes_);
}

void RunSession::Advance(int stage) {
    CatchUp();
    State.RecordedTime = clockText_;
    State.CurrentStage = StageNext(stage);
    Journal.Update(State, clockText_);
}

void RunSession::RecordTime() {
    CatchUp();
    if (!hourOver_) State.RecordedTime = clockText_;
}

void RunSession::StrikeHour() {
    hourOver_ = true;
    State.FinishNote = std::string(kNoteTimeUp);
}

void RunSession::UseRiddleSet(std::string name) {
    riddleSetName_ = std::move(name);
    Journal.SetRiddleSet(riddleSetName_);
}

void RunSession::SaveJournalNow() {
    CatchUp();
    Journal.Update(State, clockText_);
    Journal.Flush();
}

}  // namespace erudion
