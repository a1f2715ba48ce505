/*
 * Takes the interrupted runs from discovery to a decision on each. Find collects them, Report
 * opens the window on the first, and Continue, Write and Leave settle the current one and hand
 * over to NextOffer. offer_ is the index of the current run in offers_; once it reaches the size,
 * nothing is offered and the three decisions return at once. recovered_ gathers what recovery did
 * along the way, for a single message at the end.
 */
#include "ui/screens/ResumeOffers.h"

#include <utility>

#include "sys/IoError.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/Unit1.h"
#include "ui/screens/Unit23.h"

namespace erudion {

ResumeOffers::ResumeOffers(vcl::TApplication& application, RunSession& session,
                           ScreenRegistry& screens)
    : application_(application), session_(session), screens_(screens) {}

ResumeOffers::~ResumeOffers() { ReleaseOffers(offers_); }

void ResumeOffers::Find() {
    offers_ = FindInterruptedRuns(".", HostName());
    // The offered runs' locks are held: recovery passes them by.
    recovered_ = RecoverJournals();
    // With runs to offer, the results stay in recovered_ until NextOffer tells them; otherwise the
    // text is made now and Report shows it.
    if (offers_.empty()) recoveredMessage_ = RecoveryMessage(std::exchange(recovered_, {}));
}

void ResumeOffers::Report() {
    if (Offering()) {
        screens_.FormResume->ShowRun(offers_[offer_]);
        screens_.FormResume->Show();
        PrepareStageScreen();
        return;
    }
    if (recoveredMessage_.empty()) return;
    application_.ShowMessage(std::exchange(recoveredMessage_, {}));
}

std::string ResumeOffers::Continue() {
    if (!Offering()) return {};
    InterruptedRun& run = offers_[offer_];
    // The run's stages are those of the set it was played on: another set's pictures and
    // keywords would be other riddles. The organiser starts the program with that set, or has
    // the run written.
    const std::string& setName = session_.RiddleSetName();
    // Compared before the journal is touched, so that a refusal leaves the offer as it was, still
    // open to the other button.
    if (run.record.riddleSet != setName)
        return run.record.riddleSet.empty()
                   ? "Забег шёл на встроенных загадках: продолжить его можно только без набора «" +
                         setName + "»."
                   : "Забег шёл на наборе загадок «" + run.record.riddleSet +
                         "»: продолжить его можно только с этим набором.";
    if (run.thisPc) {
        // The lock moves to the journal and an empty one stays in the run, so that ReleaseOffers
        // in NextOffer does not let go of the lock of the run now being played.
        session_.Journal.Adopt(run.stem, std::exchange(run.lock, {}), run.record);
    } else {
        const TakeoverResult taken =
            session_.Journal.TakeOver(run.stem, run.record, run.resultsBefore);
        using Outcome = TakeoverResult::Outcome;
        // The offer stays current after a failure, so the button can be pressed again.
        if (taken.outcome == Outcome::Failed)
            return "Забег не продолжен: " + IoErrorText(taken.error) + ".";
        if (taken.outcome != Outcome::Taken) {
            // Ended if the outcome says so or if the run named in `by` is this very run; a
            // different run there means that it goes on elsewhere.
            const bool ended = taken.outcome == Outcome::Ended || taken.by.run == run.stem;
            const std::string pc = taken.by.host.empty() ? run.pc : taken.by.host;
            application_.ShowMessage(ended ? "Этот забег уже завершён на компьютере " + pc + "."
                                           : "Этот забег уже продолжен на компьютере " + pc + ".");
            NextOffer(false);
            return {};
        }
    }
    // Comes after Adopt or TakeOver, because the session may write the end of exam mode to the
    // journal here.
    session_.Continue(run.record);
    // Exam mode the organiser's key ended for the run stays ended wherever the run goes on.
    if (session_.Exam() && !session_.ExamEnded().empty()) application_.ReleaseScreen();
    screens_.ShowClock(session_.Clock());
    screens_.FormResume->Hide();
    screens_.Form1->Hide();
    ShowStageScreen();
    // `run` refers into offers_, which NextOffer releases, so it must not be used after this call.
    NextOffer(true);
    return {};
}

std::string ResumeOffers::Write() {
    if (!Offering()) return {};
    InterruptedRun& run = offers_[offer_];
    std::vector<RecoveredRun> written = RecoverHeldJournal(run.stem, &run.lock, HostName());
    // A failed save returns before NextOffer, so the same run stays on offer and its results are
    // not added to the message.
    for (const RecoveredRun& r : written)
        if (r.outcome == RecoveredRun::Outcome::SaveFailed)
            return "Результат не записан: " + IoErrorText(r.error) + ".";
    recovered_.insert(recovered_.end(), written.begin(), written.end());
    NextOffer(false);
    return {};
}

std::string ResumeOffers::Leave() {
    if (!Offering()) return {};
    NextOffer(false);
    return {};
}

void ResumeOffers::PrepareStageScreen() {
    application_.Prepare(screens_.StageOrFinalScreen(offers_[offer_].record.run.CurrentStage));
}

// With two offers, the first decision moves offer_ from 0 to 1 and shows the second run; the next
// makes it 2 and falls through to the end. A continued run goes straight to the end, however many
// offers are left.
void ResumeOffers::NextOffer(bool continued) {
    if (!continued && ++offer_ < offers_.size()) {
        screens_.FormResume->ShowRun(offers_[offer_]);
        PrepareStageScreen();
        return;
    }
    offer_ = offers_.size();
    screens_.FormResume->Hide();
    // The locks have to go before RecoverJournals, which passes held runs by. This is how offers
    // left undecided after a continued run get recovered too.
    ReleaseOffers(offers_);
    std::vector<RecoveredRun> rest = RecoverJournals();
    recovered_.insert(recovered_.end(), rest.begin(), rest.end());
    if (const std::string message = RecoveryMessage(std::exchange(recovered_, {}));
        !message.empty())
        application_.ShowMessage(message);
}

void ResumeOffers::ShowStageScreen() {
    const RunState& run = session_.State;
    // A null result means that the stage has no screen of its own, and the final screen is shown
    // instead.
    if (StageForm* stage = screens_.StageScreenOf(run.CurrentStage)) {
        stage->Show();
        return;
    }
    screens_.Form23->Label1->SetCaption(run.RecordedTime);
    screens_.Form23->Show();
}

}  // namespace erudion
