#pragma once
// One team's run as the program keeps it, apart from every window: the run state, the
// registration it was started with, the clock's value, whether the hour is over, the riddle
// set's name, and the journal that follows all of them. The screens change the run only through
// here; what they show (the title bars, the final screen's time) they take from here. Nothing
// here shows, asks or ends anything.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/quiz/Clock.h"
#include "core/quiz/RunState.h"
#include "store/RunJournal.h"

namespace erudion {

class RunSession {
  public:
    // The clock's elapsed time is read from `time` (the window layer's: TApplication::Time).
    explicit RunSession(const MonotonicTime& time = SteadyTime()) : clock_(time), time_(time) {}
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

    // An accepted answer on stage `stage` (`master`: the master answer): the clock recorded, the
    // stage's pass kept for the run's protocol, the run on the next stage, the journal updated at
    // once.
    void Advance(int stage, bool master = false);
    // A wrong answer on stage `stage`, counted for the run's protocol (the journal carries it
    // from its next write).
    void WrongAnswer(int stage) { Journal.WrongAnswer(stage); }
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

    // The quiz's windows have lost the focus (false: no window of the quiz is the active one) or
    // have it again (true), at `at` on the session's monotonic time (without it, now): the
    // application's OnDeactivate and OnActivate. While the run is in
    // play (from its start or continuation until its line is saved or it goes to another PC),
    // each time away is kept: from the second the clock showed when it began, for the whole
    // seconds it lasted by the monotonic time (rounded, and at least one), and the journal is
    // told as soon as it ends. A loss less than a second after the return from the last one goes
    // on with that one: a focus that flickers away and back is one time away, however often it
    // flickers. A run that starts, or goes on, while the quiz has no focus is away from then on.
    void Focus(bool active, std::chrono::milliseconds at);
    void Focus(bool active) { Focus(active, time_.Now()); }
    // The times away so far, in order: a continued run's from its journal, then this program's.
    const std::vector<AwayInterval>& Away() const { return away_; }
    // The run's line is about to be saved: a time away that has not ended ends now, so that the
    // run's last journal carries it. Nothing is counted after the line.
    void CloseAway();
    // Exam mode, as the journal notes it: on for the program (the organiser's setting), until
    // the organiser's key ends it for this run at the clock of that moment, which the journal
    // then carries (at once, if the run has begun). A continued run keeps the moment its
    // journal says the key ended it, in its journal at once (and the screen is not held for it).
    void StartExam();
    void EndExam();
    bool Exam() const { return exam_; }
    const std::string& ExamEnded() const { return examEnded_; }

    // The journal brought up to date with the run and the clock of this moment, and on disk
    // when this returns (the desktop session is ending).
    void SaveJournalNow();

  private:
    // The seconds the clock shows, brought up to the time passed (a click handled after a
    // blocked window, before the late tick) but short of the hour, which only a tick strikes.
    void CatchUp();
    void ShowClock() { clockText_ = ClockText(clock_.Seconds()); }

    // The run is in play: started or continued, its line not saved, not gone to another PC.
    bool InPlay() const { return Journal.Started() && !Journal.Finished(); }
    void BeginAway(std::chrono::milliseconds at);
    void EndAway(std::chrono::milliseconds at);

    std::optional<Registration> who_;
    RunClock clock_;
    std::string clockText_{kClockStart};
    bool hourOver_ = false;
    int extraMinutes_ = 0;
    std::string riddleSetName_;
    // The away watch: the focus as last told, the time away not yet ended (since when on the
    // monotonic time, and its start on the clock), and the last one's ends, which a flicker
    // continues.
    const MonotonicTime& time_;
    bool focused_ = true;
    std::optional<std::chrono::milliseconds> awaySince_;
    int awayStart_ = 0;
    std::chrono::milliseconds lastSince_{0};
    std::optional<std::chrono::milliseconds> returnedAt_;
    std::vector<AwayInterval> away_;
    bool exam_ = false;
    std::string examEnded_;
};

}  // namespace erudion
