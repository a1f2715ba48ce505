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
    // The clock's elapsed time is read from `time` (the window layer's: TApplication::Time).
    explicit RunSession(const MonotonicTime& time = SteadyTime()) : clock_(time) {}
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
    // clock, counting on from this moment. The journal itself (adopted or taken over) is the
    // caller's.
    void Continue(const JournalRecord& record);

    // The clock as text "HH:MM:SS"; 00:00:00 until it first ticks. It counts from the program's
    // start, and again from the run's start (or its continuation): at each tick it shows the
    // clock of that moment plus the whole seconds passed since, one second more at each tick
    // while the ticks keep time, every second missed at once after a blocked window.
    const std::string& Clock() const { return clockText_; }
    // The clock set to a clock text, counting on from this moment.
    void SetClock(const std::string& clock);
    // The timer's tick: the clock brought up to the time passed, and the journal told of the
    // tick. A tick that would carry the clock over the run's limit (01:00:00, or later with extra
    // minutes) before the hour has struck shows the limit itself (the hour strikes at it); the
    // next one shows the time passed again.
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

    // The extra minutes the organiser gave the team (1 to kMaxExtraMinutes; 0, the default, for
    // none), for the journal too: the hour strikes at TimeLimitSeconds of them. Set before the
    // start; a run continued takes its journal's.
    void SetExtraMinutes(int minutes);
    int ExtraMinutes() const { return extraMinutes_; }
    // Whether the clock shows the run's limit: the tick that shows it strikes the hour.
    bool AtTimeLimit() const;

    // The riddle set in play, for the journal too; empty (the default) for the built-in set.
    void UseRiddleSet(std::string name);
    const std::string& RiddleSetName() const { return riddleSetName_; }

    // The journal brought up to date with the run and the clock of this moment, and on disk
    // when this returns (the desktop session is ending).
    void SaveJournalNow();

  private:
    // The seconds the clock shows, brought up to the time passed (a click handled after a
    // blocked window, before the late tick) but short of the hour, which only a tick strikes.
    void CatchUp();
    void ShowClock() { clockText_ = ClockText(clock_.Seconds()); }

    std::optional<Registration> who_;
    RunClock clock_;
    std::string clockText_{kClockStart};
    bool hourOver_ = false;
    int extraMinutes_ = 0;
    std::string riddleSetName_;
};

}  // namespace erudion
