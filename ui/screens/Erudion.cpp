/*
 * Ties the screens to the run session and orders the steps that cross between them. At start-up a
 * riddle set is taken in first; while its pictures are still to be checked, the search for
 * interrupted runs and their report are only noted as flags, and AwaitSetPictures carries them out
 * once the check passes. Later the clock's checks, the time limit and the ends from outside go
 * through Exit, which finishes the run, while Session keeps its time and journal.
 */
#include "ui/screens/Erudion.h"

#include <utility>

#include "core/quiz/Texts.h"
#include "ui/screens/ExamForm.h"
#include "ui/screens/Unit2.h"
#include "ui/screens/Unit23.h"

namespace erudion {

// Exit gets a lambda instead of Form2 itself, because the forms do not exist until CreateForms; it
// must not be called before then.
Erudion::Erudion(vcl::TApplication& application, AnswerCheck answers)
    : Application(application),
      Answers(std::move(answers)),
      Session(application.Time()),
      Exit(application, Session, [this] { return Form2->Typed(); }),
      Offers(application, Session, *this) {
    // The away watch: the run session counts every time no window of the quiz is the active one.
    application.OnDeactivate = [this](vcl::TObject*) {
        Session.Focus(false, Application.ActiveChangedAt());
    };
    application.OnActivate = [this](vcl::TObject*) {
        Session.Focus(true, Application.ActiveChangedAt());
    };
}

void Erudion::CreateForms() { ScreenRegistry::CreateForms(Application, *this); }

bool Erudion::UseRiddleSet(const RiddleFolderRead& read,
                           const std::function<std::string(int)>& whyNot) {
    // Has to come before the std::get calls below, which throw if the read holds no folder.
    if (const std::optional<RiddleFolderProblem> problem = CheckRiddlePictures(read, whyNot)) {
        Application.ShowMessage(RiddleFolderProblemMessage(*problem));
        Application.Terminate();
        return false;
    }
    const RiddleSetText& set = std::get<RiddleFolder>(read).description;
    setFolder_ = std::get<RiddleFolder>(read).folder;
    Answers.UseKeywords(set.keywords);
    Answers.UseAnswerRules(set.rules, set.moreKeywords);
    Session.UseRiddleSet(set.name);
    return true;
}

void Erudion::DecodeSetPictures(PictureDecode decode) { pictures_ = std::move(decode); }

void Erudion::RecoverInterruptedRuns() {
    // Pictures still to be checked: leave a note for AwaitSetPictures instead of searching now.
    if (pictures_)
        findLater_ = true;
    else
        Offers.Find();
}

void Erudion::ReportRecoveredRuns() {
    if (pictures_)
        reportLater_ = true;
    else
        Offers.Report();
}

bool Erudion::AwaitSetPictures() {
    if (picturesRefused_) return false;
    if (!pictures_) return true;
    PictureDecode& decode = *pictures_;
    decode.start();
    if (!decode.done()) Application.WhileBusy(decode.wait);
    if (const std::optional<RiddleFolderProblem> problem =
            CheckRiddlePictures(setFolder_, decode.whyNot)) {
        // Set before the message opens, so a further call meanwhile returns false at once and the
        // problem is not reported twice.
        picturesRefused_ = true;
        const std::string message = RiddleFolderProblemMessage(*problem);
        if (decode.refused) decode.refused(message);
        Application.ShowMessage(message);
        Application.Terminate();
        return false;
    }
    // Ends the life of `decode`, which refers into pictures_. From here on a recovery call acts
    // directly, and std::exchange clears each flag before its step runs, so neither step is
    // repeated.
    pictures_.reset();
    if (std::exchange(findLater_, false)) Offers.Find();
    if (std::exchange(reportLater_, false)) {
        Offers.Report();
        if (Offers.Offering()) return false;
    }
    return true;
}

void Erudion::SetElapsedClock(std::string clock) {
    Session.SetClock(std::move(clock));
    ShowClock(Session.Clock());
}

Registration Erudion::ReadRegistration() const { return Exit.LineRegistration(); }

void Erudion::TimeLimit() {
    // Comes before the message, so the run is already frozen while the message is open.
    Session.StrikeHour();
    Application.ShowMessage(std::string(kTimeUpMessage));
    Exit.ProgressReport();
    try {
        Exit.FinishRun();
    } catch (...) {
        // The stage-4 screen may have been closed: without a screen the run could never be
        // saved. The error report follows, over the screen.
        ShowRunScreen();
        throw;
    }
}

// Any visible form is enough to leave things alone. Otherwise the stage decides, and a stage that
// has no screen of its own falls back to Form2.
void Erudion::ShowRunScreen() {
    for (vcl::TForm* form : Application.Forms())
        if (form->Visible()) return;
    const std::string& stage = State.CurrentStage;
    if (stage == kStageCompleted)
        Form23->Show();
    else if (StageForm* screen = StageScreenOf(stage))
        screen->Show();
    else
        Form2->Show();
}

bool Erudion::CheckTakenOver() {
    // Once the run has ended, the journal is not asked again and EndTakenOver is not repeated from
    // here.
    if (Exit.Ended()) return true;
    const std::optional<std::string> by = Journal.TakenOverBy();
    if (by) Exit.EndTakenOver(*by, Leaving::Telling::Notice);
    return by.has_value();
}

void Erudion::ReportJournalFailure() {
    if (std::optional<int> failure = Journal.TakeFirstFailure()) {
        // Only the file name is shown: "/a/b.txt" gives "b.txt". Without a slash, npos + 1 wraps
        // to 0 and the whole path stays.
        const std::string path = Journal.Path();
        Application.ShowNotice(JournalFailureMessage(path.substr(path.rfind('/') + 1), *failure));
    }
}

void Erudion::StartExam() {
    Session.StartExam();
    Application.HoldScreen([this](vcl::TObject*) { FormExam->Ask(); });
}

void Erudion::EndExam() {
    Application.ReleaseScreen();
    Session.EndExam();
}

bool Erudion::EndFromOutside() {
    const StageForm* screen = StageScreenOf(State.CurrentStage);
    // A repeated call must not move the recorded time once the line is saved, hence the LineSaved
    // test.
    if (screen && screen->ExitRecordsClock() && !Exit.LineSaved()) Session.RecordTime();
    return Exit.EndFromOutside();
}

}  // namespace erudion
