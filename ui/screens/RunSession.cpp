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
    SetClock(record.clock);
}

void RunSession::SetClock(const std::string& clock) {
    clock_.Set(ClockSeconds(clock).value_or(0));
    ShowClock();
}

void RunSession::Tick() {
    const int before = clock_.Seconds();
    const int shown = before % kClockCycleSeconds;  // as the text shows it
    clock_.Tick();
    if (!hourOver_ && shown < kTimeLimitSeconds &&
        shown + (clock_.Seconds() - before) > kTimeLimitSeconds)
        clock_.Hold(before + (kTimeLimitSeconds - shown));
    ShowClock();
    Journal.Tick(State, clockText_);
}

void RunSession::CatchUp() {
    const int seconds = clock_.Seconds() % kClockCycleSeconds;
    if (hourOver_ || seconds >= kTimeLimitSeconds) return;
    clock_.CatchUp(clock_.Seconds() - seconds + kTimeLimitSeconds - 1);
    ShowClock();
}

void RunSession::Advance(int stage, bool master) {
    CatchUp();
    State.RecordedTime = clockText_;
    Journal.Passed(stage, clockText_, master);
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
