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
    clock_ = std::string(kClockStart);
    State = {"1", clock_, std::string(kNoteEarly)};
    Journal.Start(who, State, clock_);
    return 0;
}

void RunSession::Continue(const JournalRecord& record) {
    who_ = record.who;
    State = record.run;
    clock_ = record.clock;
}

void RunSession::Tick() {
    clock_ = NextClockText(clock_);
    Journal.Tick(State, clock_);
}

void RunSession::Advance(int stage) {
    State.RecordedTime = clock_;
    State.CurrentStage = StageNext(stage);
    Journal.Update(State, clock_);
}

void RunSession::RecordTime() {
    if (!hourOver_) State.RecordedTime = clock_;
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
    Journal.Update(State, clock_);
    Journal.Flush();
}

}  // namespace erudion
