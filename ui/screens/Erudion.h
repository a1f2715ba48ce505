#pragma once
// The program: its screens (ScreenRegistry.h), created once in order at start-up, the run
// session they share (RunSession.h), the offers of interrupted runs (ResumeOffers.h), and the
// steps that more than one screen takes (the time limit, leaving, the ends from outside).
// Screens reach each other and the run through here.
#include <functional>
#include <optional>
#include <string>

#include "core/quiz/AnswerCheck.h"
#include "core/quiz/RunState.h"
#include "store/RiddleFolder.h"
#include "ui/screens/Leaving.h"
#include "ui/screens/OrganiserKey.h"
#include "ui/screens/ResumeOffers.h"
#include "ui/screens/RunSession.h"
#include "ui/screens/ScreenRegistry.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion : public ScreenRegistry {
  public:
    Erudion(vcl::TApplication& application, AnswerCheck answers);

    // Form1 (the main window) to Form23, each hidden; their timers start here.
    void CreateForms();

    // The riddle set read before the title screen (RiddleFolder.h), and `whyNot(stage)`, what
    // the program's decoder tells of each of its pictures without decoding it, from its header
    // (empty: nothing against it). A whole set is put in play: its keywords pass the stages under
    // its answer rules (the master answer still passes every one), its name and rules show on the
    // registration screen and its name goes into the journal; true. A damaged set is reported in
    // one message, and false: the program then ends, having written nothing. Called before
    // CreateForms and RecoverInterruptedRuns; without it, the built-in set is in play.
    bool UseRiddleSet(const RiddleFolderRead& read, const std::function<std::string(int)>& whyNot);

    // The decoding of the set's pictures, which the program does after the title screen has
    // painted, as far as the screens need to know of it.
    struct PictureDecode {
        std::function<void()> start;  // starts it, if it has not started
        std::function<bool()> done;   // whether it has ended; never waits
        std::function<void()> wait;   // waits for its end
        // Its word on a stage's picture once it has ended (empty: it shows).
        std::function<std::string(int stage)> whyNot;
        // Told the message of a picture that does not decode, before it is shown.
        std::function<void(const std::string& message)> refused;
    };
    // After UseRiddleSet: no run starts until `decode` has ended and every picture decoded
    // (AwaitSetPictures); the runs of earlier starts are looked for only then
    // (RecoverInterruptedRuns and ReportRecoveredRuns wait for it), so that a damaged set
    // leaves everything as it was.
    void DecodeSetPictures(PictureDecode decode);
    // Waits, under the busy cursor, for the set's pictures (at once when there is no set or
    // they have been checked). A picture that does not decode: the set's one message, the
    // program ends, false. Else the waiting offers and recovery follow; false when
    // «Прерванный забег» has come up with them, true when a run may start now.
    bool AwaitSetPictures();
    // A picture of the set did not decode: the program has ended for it.
    bool PicturesRefused() const { return picturesRefused_; }
    // The name of the set in play; empty for the built-in one.
    const std::string& RiddleSetName() const { return Session.RiddleSetName(); }

    vcl::TApplication& Application;
    AnswerCheck Answers;  // its keywords changed only by UseRiddleSet
    OrganiserKey Key{
        Answers};  // the organiser's key, as «Прерванный забег» and «Дополнительное время» check it
    RunSession Session;
    RunState& State = Session.State;
    RunJournal& Journal = Session.Journal;
    Leaving Exit;
    ResumeOffers Offers;

    // The clock: the session's, shown in the stage-1 screen's title bar.
    const std::string& ElapsedClock() const { return Session.Clock(); }
    void SetElapsedClock(std::string clock);

    // The registration a save writes now: the run's from its start (or continuation) on; before
    // that, what the registration screen's boxes hold.
    Registration ReadRegistration() const;

    // The hour is over: note it, say so, report, and end the run. From then on the run is
    // frozen (HourOver): nothing changes its stage, recorded time or note, so every later save
    // writes the line of the moment the hour struck. If the save fails, the run's screen is on
    // view (shown again if it had been closed), so "Выход" can retry it.
    void TimeLimit();
    bool HourOver() const { return Session.HourOver(); }

    // Runs that ended without their line at an earlier start (ResumeOffers::Find). Called once
    // at start-up, before the title screen shows.
    void RecoverInterruptedRuns();
    // Called once the title screen has painted (ResumeOffers::Report).
    void ReportRecoveredRuns();

    // The run's journal could not be created or written: says so in a notice (which leaves the
    // keyboard to the answer box the team may be typing into), the first time it is called after
    // that failure and never again (the run goes on; only a crash would now cost its line).
    // Called at every tick of the clock.
    void ReportJournalFailure();

    // The run has been taken over on another PC (found by its journal): its screens go, a notice
    // says so, and the program ends without a line once the notice is closed
    // (Leaving::EndTakenOver). Called at every tick of the clock; true from then on (and once the
    // program is being ended from outside): the run is over here.
    bool CheckTakenOver();

    // The desktop session is ending (the system asks before it tells): the run's journal is
    // brought up to date with this moment and is on disk when this returns, so that a process
    // ended without EndFromOutside still leaves its run to the next start.
    void SessionEnding() { Session.SaveJournalNow(); }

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

    // Exam mode, switched on by the organiser (`--exam`, the system's setting): from now on the
    // screen is held (vcl::TApplication::HoldScreen) and the run's journal says so; the
    // emergency key shows the way out (ExamForm.h). Called once at start-up, after the title
    // screen has painted.
    void StartExam();
    // The organiser's key was right: the screen is let go and the journal notes the moment.
    void EndExam();

  private:
    // Shows the screen the run is on when no screen is showing.
    void ShowRunScreen();

    // The set's pictures until they have all decoded (AwaitSetPictures).
    std::optional<PictureDecode> pictures_;
    std::string setFolder_;
    bool picturesRefused_ = false;
    bool findLater_ = false;    // RecoverInterruptedRuns waits for the pictures
    bool reportLater_ = false;  // and so does ReportRecoveredRuns
};

}  // namespace erudion
