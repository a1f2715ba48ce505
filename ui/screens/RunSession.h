#pragma once
// One team's run as the program keeps it, apart from every window: the run state, the
// registration it was started with, the clock's value, whether the hour is over, the riddle
// set's name, and the journal that follows all of them. The screens change the run only through
// here; what they show (the title bars, the final screen's time) they take from here. Nothing
// here shows, asks or ends anything.
#include <optional>
#include <string>

#include "core/quiz/Clock.h"
#include "core/quiz/RunState.h"
#include "store/RunJournal.h"

namespace erudion {

class RunSession {
  public:
    RunSession() = default;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    RunState State;
    RunJournal Journal;  // in the working directory, from the start of the run

    // The run's registration, from its start («Пройти эрудион») or its continuation on; nothing
    // before.
    const std::optional<Registration>& Registered() const { return who_; }

    // «Пройти эрудион» with the boxes as typed: 0, with the run on stage 1, the clock at
    // 00:00:00, the registration kept and the journal started; or the error code that the school
    // number earns as the name of the results file (CheckSchoolNumber), with nothing changed.
    int Start(const Registration& who);
    // A run of an earlier start goes on as its journal says: its registration, run state and
    // clock. The journal itself (adopted or taken over) is the caller's.
    void Continue(const JournalRecord& record);

    // The clock as text "HH:MM:SS"; 00:00:00 until it first ticks.
    const std::string& Clock() const { return clock_; }
    void SetClock(std::string clock) { clock_ = std::move(clock); }
    // One second more on the clock, and the journal told of the tick.
    void Tick();

    // An accepted answer on stage `stage`: the clock recorded, the run on the next stage, the
    // journal updated at once.
    void Advance(int stage);
    // The clock recorded as the run's time (the exits of the stages that record it), unless the
    // hour is over: from then on the run's time stays the one of the moment the hour struck.
    void RecordTime();

    // The hour is over: the run's note says so, and from now on HourOver.
    void StrikeHour();
    bool HourOver() const { return hourOver_; }

    // The riddle set in play, for the journal too; empty (the default) for the built-in set.
    void UseRiddleSet(std::string name);
    const std::string& RiddleSetName() const { return riddleSetName_; }

    // The journal brought up to date with the run and the clock of this moment, and on disk
    // when this returns (the desktop session is ending).
    void SaveJournalNow();

  private:
    std::optional<Registration> who_;
    std::string clock_{kClockStart};
    bool hourOver_ = false;
    std::string riddleSetName_;
};

}  // namespace erudion
