#pragma once
// The program: its 23 screens, created once in order at start-up, the run state they share,
// and the steps that more than one screen takes (the clock, the time limit, leaving).
// Screens reach each other through the pointers here.
#include <array>
#include <functional>
#include <string>

#include "core/quiz/AnswerCheck.h"
#include "core/quiz/RunState.h"
#include "store/Recovery.h"
#include "store/Resume.h"
#include "store/RiddleFolder.h"
#include "ui/screens/Leaving.h"
#include "ui/screens/StageForm.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class TForm1;
class TForm2;
class TForm23;
class TResumeForm;

class Erudion {
  public:
    Erudion(vcl::TApplication& application, AnswerCheck answers);
    // Lets go of runs still offered (as the program's end would).
    ~Erudion();

    // Form1 (the main window) to Form23, each hidden; their timers start here.
    void CreateForms();

    // The riddle set read before the title screen (RiddleFolder.h), and `whyNot(stage)`, the
    // program's decoder's word on each of its pictures (empty: it shows). A whole set is put in
    // play: its keywords pass the stages (the master answer still passes every one), its name
    // shows on the registration screen and goes into the journal; true. A damaged set is
    // reported in one message, and false: the program then ends, having written nothing. Called
    // before CreateForms and RecoverInterruptedRuns; without it, the built-in set is in play.
    bool UseRiddleSet(const RiddleFolderRead& read, const std::function<std::string(int)>& whyNot);
    // The name of the set in play; empty for the built-in one.
    const std::string& RiddleSetName() const { return riddleSetName_; }

    vcl::TApplication& Application;
    AnswerCheck Answers;  // its keywords changed only by UseRiddleSet
    RunState State;
    RunJournal Journal;  // in the working directory, from the start of the run
    Leaving Exit;

    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm6* Form6 = nullptr;
    TForm7* Form7 = nullptr;
    TForm8* Form8 = nullptr;
    TForm9* Form9 = nullptr;
    TForm10* Form10 = nullptr;
    TForm11* Form11 = nullptr;
    TForm12* Form12 = nullptr;
    TForm13* Form13 = nullptr;
    TForm14* Form14 = nullptr;
    TForm15* Form15 = nullptr;
    TForm16* Form16 = nullptr;
    TForm17* Form17 = nullptr;
    TForm18* Form18 = nullptr;
    TForm19* Form19 = nullptr;
    TForm20* Form20 = nullptr;
    TForm21* Form21 = nullptr;
    TForm22* Form22 = nullptr;
    TForm23* Form23 = nullptr;
    TResumeForm* FormResume = nullptr;  // «Прерванный забег», owned by the title screen

    // The screen of stage k, 1 <= k <= 20.
    StageForm* Stage(int k) const { return stages_.at(k - 1); }

    // The clock is the caption of the stage-1 screen.
    std::string ElapsedClock() const;
    void SetElapsedClock(std::string clock);

    Registration ReadRegistration() const;

    // The hour is over: note it, say so, report, and end the run. From then on the run is
    // frozen (HourOver): nothing changes its stage, recorded time or note, so every later save
    // writes the line of the moment the hour struck. If the save fails, the run's screen is on
    // view (shown again if it had been closed), so "Выход" can retry it.
    void TimeLimit();
    bool HourOver() const { return hourOver_; }

    // Runs that ended without their line at an earlier start: finds those that can go on
    // (Resume.h), keeping them for the offer, and recovers the others (Recovery.h). Called once
    // at start-up, before the title screen shows; the message about them waits for
    // ReportRecoveredRuns.
    void RecoverInterruptedRuns();
    // Called once the title screen has painted: offers the first run that can go on in
    // «Прерванный забег», or, with none, shows the one message about recovered runs, if any.
    void ReportRecoveredRuns();

    // The offered run, as «Прерванный забег» decides (its key checked). Each returns what the
    // window is to say ("" for nothing; the window has gone on to the next run or away).
    // Continues it: the registration, the run state and the clock as journaled, its stage's
    // screen (or the final one) instead of the title screen; the journal adopted (this PC's) or
    // taken over (another PC's). Then the other dead runs of this PC are recovered.
    std::string ContinueOffered();
    // Writes its «прервано» line as recovery does (this PC's run); the window stays, with the
    // reason, when the results file refuses it.
    std::string WriteOffered();
    // Leaves another PC's run as it is.
    std::string LeaveOffered();
    bool Offering() const { return offer_ < offers_.size(); }
    // The run's journal could not be created or written: says so in a message, the first time
    // it is called after that failure and never again (the run goes on; only a crash would
    // now cost its line). Called at every tick of the clock.
    void ReportJournalFailure();

    // The run has been taken over on another PC (found by its journal): says so and ends the
    // program without a line. Called at every tick of the clock.
    void CheckTakenOver();

    // THE way to end the program from outside it, for every toolkit and system: SIGTERM,
    // SIGHUP, SIGINT, the end of the desktop session (on Windows WM_ENDSESSION and console
    // close events). A run in progress saves its line as its own "Выход" would (the stage and
    // time of this moment; stages 4 and 10 record the clock first), without any message;
    // before the start nothing is written. Then the application is asked to end; the caller
    // ends its event loop (or process) too if it runs one of its own. Call it on the
    // user-interface thread, never inside a signal handler; it may be called while a message
    // is open, and more than once. Returns false when the line could not be saved: the run's
    // journal then stays, and the next start writes the line.
    bool EndFromOutside();

  private:
    template <int... K>
    void CreateStages(std::integer_sequence<int, K...>);

    // Shows the screen the run is on when no screen is showing.
    void ShowRunScreen();
    // The screen of the run's stage (or the final screen), shown.
    void ShowStageScreen();
    // The offered run's stage screen built ahead, while the organiser types the key.
    void PrepareStageScreen();
    // On to the next offer; after the last one (or a run continued), the rest is recovered and
    // the one message shown.
    void NextOffer(bool continued);

    std::vector<InterruptedRun> offers_;
    size_t offer_ = 0;
    std::vector<RecoveredRun> recovered_;

    std::array<StageForm*, kStageCount> stages_{};
    bool hourOver_ = false;
    std::string recoveredMessage_;
    std::string riddleSetName_;
};

}  // namespace erudion
