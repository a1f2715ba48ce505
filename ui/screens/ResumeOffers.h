#pragma once
// The runs that ended without their line at an earlier start, as this start deals with them:
// those that can go on are offered one by one in «Прерванный забег» (TResumeForm, which decides
// on each, its key checked), the others are recovered (store/Recovery.h), and one message says
// what was recovered. A continued run goes on in the run session. The offered runs' locks are
// held from the moment they are found until each is decided on (or the program ends).
#include <string>
#include <vector>

#include "store/Recovery.h"
#include "store/Resume.h"
#include "ui/screens/RunSession.h"
#include "ui/screens/ScreenRegistry.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class ResumeOffers {
  public:
    ResumeOffers(vcl::TApplication& application, RunSession& session, ScreenRegistry& screens);
    // Lets go of runs still offered (as the program's end would).
    ~ResumeOffers();
    ResumeOffers(const ResumeOffers&) = delete;
    ResumeOffers& operator=(const ResumeOffers&) = delete;

    // Finds the runs that can go on (Resume.h), keeping them for the offer, and recovers the
    // others (Recovery.h). Called once at start-up, before the title screen shows; the message
    // about them waits for Report.
    void Find();
    // Called once the title screen has painted: offers the first run that can go on in
    // «Прерванный забег», or, with none, shows the one message about recovered runs, if any.
    void Report();

    // The offered run, as «Прерванный забег» decides (its key checked). Each returns what the
    // window is to say ("" for nothing; the window has gone on to the next run or away).
    // Continues it: the registration, the run state and the clock as journaled, its stage's
    // screen (or the final one) instead of the title screen; the journal adopted (this PC's) or
    // taken over (another PC's). Then the other dead runs of this PC are recovered.
    std::string Continue();
    // Writes its «прервано» line as recovery does (this PC's run); the window stays, with the
    // reason, when the results file refuses it.
    std::string Write();
    // Leaves another PC's run as it is.
    std::string Leave();
    bool Offering() const { return offer_ < offers_.size(); }

  private:
    // The offered run's stage screen built ahead, while the organiser types the key.
    void PrepareStageScreen();
    // On to the next offer; after the last one (or a run continued), the rest is recovered and
    // the one message shown.
    void NextOffer(bool continued);
    // The continued run's screen: its stage's, or the final one with its recorded time.
    void ShowStageScreen();

    vcl::TApplication& application_;
    RunSession& session_;
    ScreenRegistry& screens_;
    std::vector<InterruptedRun> offers_;
    size_t offer_ = 0;
    std::vector<RecoveredRun> recovered_;
    std::string recoveredMessage_;
};

}  // namespace erudion
