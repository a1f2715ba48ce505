#pragma once
// The ways out of a run: the progress report shown on leaving, and FinishRun, which saves the
// run's line and then closes every screen, the main window first, which ends the program.
// It does not decide when to leave; the screens and the clock do. The line carries the run
// session's registration; before the run has one (the not-started line), the one `typed` reads
// at that moment.
#include <functional>
#include <string>

#include "core/quiz/RunState.h"
#include "ui/screens/RunSession.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Leaving {
  public:
    Leaving(vcl::TApplication& application, RunSession& session,
            std::function<Registration()> typed);

    void ProgressReport();

    // The registration the line carries if it is saved now: the session's, or the one typed.
    Registration LineRegistration() const;

    // Saves the line (a failure leaves as IoFailure with every screen as it was), then
    // closes the screens in the order they were created. A run gets one line: once its line is
    // saved, a later call (an exit whose report was open when the hour ran out and whose line
    // the time limit has already written) does nothing.
    void FinishRun();
    bool LineSaved() const { return lineSaved_; }

    // The program is being ended from outside: a started run saves its line with no message
    // (before the start nothing is written, not even the registration screen's not-started
    // line), then the application is asked to end. Returns false when the save failed; the
    // run's journal then stays for the next start. Nothing more is saved after this.
    bool EndFromOutside();

    // The run has been taken over by the program on the PC `pc`: nothing is saved, the run's own
    // journal files go (the mark stays), the participant is told, and the program ends. Once.
    // How they are told: in answer to their own click (`Answer`), in the modal message, after
    // which the program ends; found by the program itself while the team may be typing
    // (`Notice`), every screen goes and the notice says so without taking the keyboard (a key
    // meant for the answer box must not close it unread); the program ends when it is closed.
    enum class Telling { Answer, Notice };
    void EndTakenOver(const std::string& pc, Telling telling = Telling::Answer);
    // Ended from outside or taken over: nothing of the run is saved any more.
    bool Ended() const { return ended_; }

  private:
    // The line, with the journal told before and after; a failure leaves as IoFailure. False,
    // with nothing saved, when the run turns out to be taken over.
    bool SaveLine();

    vcl::TApplication& application_;
    RunSession& session_;
    std::function<Registration()> typed_;
    bool lineSaved_ = false;
    bool ended_ = false;
};

}  // namespace erudion
