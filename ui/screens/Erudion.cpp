#include "ui/screens/Erudion.h"

#include <charconv>
#include <utility>

#include "core/quiz/Texts.h"
#include "store/Recovery.h"
#include "sys/IoError.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/Unit1.h"
#include "ui/screens/Unit2.h"
#include "ui/screens/Unit23.h"

namespace erudion {

namespace {

// k for the text "k" of a stage 1..20; 0 for anything else.
int StageNumber(const std::string& stage) {
    for (int k = 1; k <= kStageCount; ++k)
        if (stage == std::to_string(k)) return k;
    return 0;
}

}  // namespace

Erudion::Erudion(vcl::TApplication& application, AnswerCheck answers)
    : Application(application),
      Answers(std::move(answers)),
      Exit(application, State, Journal, [this] { return ReadRegistration(); }) {}

Erudion::~Erudion() { ReleaseOffers(offers_); }

template <int... K>
void Erudion::CreateStages(std::integer_sequence<int, K...>) {
    ((stages_[K] = Application.CreateForm<TStageForm<K + 1>>(*this)), ...);
}

void Erudion::CreateForms() {
    Form1 = Application.CreateForm<TForm1>(*this);
    Form2 = Application.CreateForm<TForm2>(*this);
    CreateStages(std::make_integer_sequence<int, kStageCount>{});
    Form23 = Application.CreateForm<TForm23>(*this);
    FormResume = Application.CreateForm<TResumeForm>(*this);

    Form3 = static_cast<TForm3*>(Stage(1));
    Form4 = static_cast<TForm4*>(Stage(2));
    Form5 = static_cast<TForm5*>(Stage(3));
    Form6 = static_cast<TForm6*>(Stage(4));
    Form7 = static_cast<TForm7*>(Stage(5));
    Form8 = static_cast<TForm8*>(Stage(6));
    Form9 = static_cast<TForm9*>(Stage(7));
    Form10 = static_cast<TForm10*>(Stage(8));
    Form11 = static_cast<TForm11*>(Stage(9));
    Form12 = static_cast<TForm12*>(Stage(10));
    Form13 = static_cast<TForm13*>(Stage(11));
    Form14 = static_cast<TForm14*>(Stage(12));
    Form15 = static_cast<TForm15*>(Stage(13));
    Form16 = static_cast<TForm16*>(Stage(14));
    Form17 = static_cast<TForm17*>(Stage(15));
    Form18 = static_cast<TForm18*>(Stage(16));
    Form19 = static_cast<TForm19*>(Stage(17));
    Form20 = static_cast<TForm20*>(Stage(18));
    Form21 = static_cast<TForm21*>(Stage(19));
    Form22 = static_cast<TForm22*>(Stage(20));
}

bool Erudion::UseRiddleSet(const RiddleFolderRead& read,
                           const std::function<std::string(int)>& whyNot) {
    std::optional<RiddleFolderProblem> problem;
    if (auto* found = std::get_if<RiddleFolderProblem>(&read))
        problem = *found;
    else
        problem = CheckRiddlePictures(std::get<RiddleFolder>(read), whyNot);
    if (problem) {
        Application.ShowMessage(RiddleFolderProblemMessage(*problem));
        Application.Terminate();
        return false;
    }
    const RiddleSetText& set = std::get<RiddleFolder>(read).description;
    Answers.UseKeywords(set.keywords);
    riddleSetName_ = set.name;
    Journal.SetRiddleSet(set.name);
    return true;
}

std::string Erudion::ElapsedClock() const { return Form3->Caption(); }

void Erudion::SetElapsedClock(std::string clock) { Form3->SetCaption(std::move(clock)); }

Registration Erudion::ReadRegistration() const {
    return {Form2->Edit1->Text(), Form2->ComboBox1->Text(), Form2->Edit2->Text()};
}

void Erudion::TimeLimit() {
    hourOver_ = true;
    State.FinishNote = std::string(kNoteTimeUp);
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

void Erudion::ShowRunScreen() {
    for (vcl::TForm* form : Application.Forms())
        if (form->Visible()) return;
    const std::string& stage = State.CurrentStage;
    int k = 0;
    std::from_chars(stage.data(), stage.data() + stage.size(), k);
    if (stage == kStageCompleted)
        Form23->Show();
    else if (k >= 1 && k <= kStageCount)
        Stage(k)->Show();
    else
        Form2->Show();
}

void Erudion::RecoverInterruptedRuns() {
    offers_ = FindInterruptedRuns(".", HostName());
    // The offered runs' locks are held: recovery passes them by.
    recovered_ = RecoverJournals();
    if (offers_.empty()) recoveredMessage_ = RecoveryMessage(std::exchange(recovered_, {}));
}

void Erudion::ReportRecoveredRuns() {
    if (Offering()) {
        FormResume->ShowRun(offers_[offer_]);
        FormResume->Show();
        PrepareStageScreen();
        return;
    }
    if (recoveredMessage_.empty()) return;
    Application.ShowMessage(std::exchange(recoveredMessage_, {}));
}

std::string Erudion::ContinueOffered() {
    if (!Offering()) return {};
    InterruptedRun& run = offers_[offer_];
    // The run's stages are those of the set it was played on: another set's pictures and
    // keywords would be other riddles. The organiser starts the program with that set, or has
    // the run written.
    if (run.record.riddleSet != RiddleSetName())
        return run.record.riddleSet.empty()
                   ? "Забег шёл на встроенных загадках: продолжить его можно только без набора «" +
                         RiddleSetName() + "»."
                   : "Забег шёл на наборе загадок «" + run.record.riddleSet +
                         "»: продолжить его можно только с этим набором.";
    if (run.thisPc) {
        Journal.Adopt(run.stem, std::exchange(run.lock, {}), run.record);
    } else {
        const TakeoverResult taken = Journal.TakeOver(run.stem, run.record);
        using Outcome = TakeoverResult::Outcome;
        if (taken.outcome == Outcome::Failed)
            return "Забег не продолжен: " + IoErrorText(taken.error) + ".";
        if (taken.outcome != Outcome::Taken) {
            const bool ended = taken.outcome == Outcome::Ended || taken.by.run == run.stem;
            const std::string pc = taken.by.host.empty() ? run.pc : taken.by.host;
            Application.ShowMessage(ended ? "Этот забег уже завершён на компьютере " + pc + "."
                                          : "Этот забег уже продолжен на компьютере " + pc + ".");
            NextOffer(false);
            return {};
        }
    }
    const JournalRecord& record = run.record;
    Form2->Edit1->SetText(record.who.Names);
    Form2->ComboBox1->SetText(record.who.Class);
    Form2->Edit2->SetText(record.who.School);
    State = record.run;
    SetElapsedClock(record.clock);
    FormResume->Hide();
    Form1->Hide();
    ShowStageScreen();
    NextOffer(true);
    return {};
}

std::string Erudion::WriteOffered() {
    if (!Offering()) return {};
    InterruptedRun& run = offers_[offer_];
    std::vector<RecoveredRun> written = RecoverHeldJournal(run.stem, &run.lock, HostName());
    for (const RecoveredRun& r : written)
        if (r.outcome == RecoveredRun::Outcome::SaveFailed)
            return "Результат не записан: " + IoErrorText(r.error) + ".";
    recovered_.insert(recovered_.end(), written.begin(), written.end());
    NextOffer(false);
    return {};
}

std::string Erudion::LeaveOffered() {
    if (!Offering()) return {};
    NextOffer(false);
    return {};
}

void Erudion::PrepareStageScreen() {
    const int k = StageNumber(offers_[offer_].record.run.CurrentStage);
    Application.Prepare(k >= 1 && k <= kStageCount ? static_cast<vcl::TForm&>(*Stage(k)) : *Form23);
}

void Erudion::NextOffer(bool continued) {
    if (!continued && ++offer_ < offers_.size()) {
        FormResume->ShowRun(offers_[offer_]);
        PrepareStageScreen();
        return;
    }
    offer_ = offers_.size();
    FormResume->Hide();
    ReleaseOffers(offers_);
    std::vector<RecoveredRun> rest = RecoverJournals();
    recovered_.insert(recovered_.end(), rest.begin(), rest.end());
    if (const std::string message = RecoveryMessage(std::exchange(recovered_, {}));
        !message.empty())
        Application.ShowMessage(message);
}

void Erudion::ShowStageScreen() {
    const int k = StageNumber(State.CurrentStage);
    if (k >= 1 && k <= kStageCount) {
        Stage(k)->Show();
        return;
    }
    Form23->Label1->SetCaption(State.RecordedTime);
    Form23->Show();
}

void Erudion::CheckTakenOver() {
    if (const std::optional<std::string> by = Journal.TakenOverBy()) Exit.EndTakenOver(*by);
}

void Erudion::ReportJournalFailure() {
    if (std::optional<int> failure = Journal.TakeFirstFailure()) {
        const std::string path = Journal.Path();
        Application.ShowMessage(JournalFailureMessage(path.substr(path.rfind('/') + 1), *failure));
    }
}

bool Erudion::EndFromOutside() {
    const int stage = StageNumber(State.CurrentStage);
    if (stage >= 1 && stage <= kStageCount && Stage(stage)->ExitRecordsClock() &&
        !Exit.LineSaved() && !HourOver())
        State.RecordedTime = ElapsedClock();
    return Exit.EndFromOutside();
}

}  // namespace erudion
