#include "ui/screens/RunSession.h"

#include <algorithm>
#include <utility>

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
    if (!focused_) BeginAway(time_.Now());
    return 0;
}

void RunSession::Continue(const JournalRecord& record) {
    who_ = record.who;
    State = record.run;
    extraMinutes_ = record.extraMinutes;
    SetClock(record.clock);
    away_ = record.away;
    awaySince_.reset();
    returnedAt_.reset();
    if (!focused_) BeginAway(time_.Now());
    if (!record.examEnded.empty()) {
        examEnded_ = record.examEnded;
        Journal.SetExamEnded(examEnded_);
        // The journal just written for the continued run did not carry it yet.
        Journal.Update(State, clockText_);
    }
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

void RunSession::Focus(bool active, std::chrono::milliseconds at) {
    focused_ = active;
    if (!active && !awaySince_ && InPlay())
        BeginAway(at);
    else if (active && awaySince_)
        EndAway(at);
}

void RunSession::CloseAway() {
    if (awaySince_) EndAway(time_.Now());
}

void RunSession::BeginAway(std::chrono::milliseconds at) {
    using namespace std::chrono_literals;
    if (returnedAt_ && at - *returnedAt_ < 1s && !away_.empty()) {
        // Back for less than a second: the last time away goes on.
        awaySince_ = lastSince_;
        awayStart_ = away_.back().start;
        away_.pop_back();
        return;
    }
    awaySince_ = at;
    awayStart_ = clock_.Seconds();
}

void RunSession::EndAway(std::chrono::milliseconds at) {
    const std::chrono::milliseconds lasted =
        std::max(at - *awaySince_, std::chrono::milliseconds(0));
    lastSince_ = *std::exchange(awaySince_, std::nullopt);
    returnedAt_ = at;
    // Ended after the run was over (its line saved, or the run gone elsewhere): not the run's.
    if (!InPlay()) return;
    const int seconds = std::max<int>(1, static_cast<int>((lasted.count() + 500) / 1000));
    away_.push_back({awayStart_, seconds});
    Journal.UpdateAway(away_, State, clockText_);
}

void RunSession::StartExam() {
    exam_ = true;
    Journal.SetExam(true);
}

void RunSession::EndExam() {
    if (!exam_ || !examEnded_.empty()) return;
    CatchUp();
    examEnded_ = clockText_;
    Journal.SetExamEnded(examEnded_);
    if (Journal.Started()) Journal.Update(State, clockText_);
}

void RunSession::SaveJournalNow() {
    CatchUp();
    Journal.Update(State, clockText_);
    Journal.Flush();
}

}  // namespace erudion
