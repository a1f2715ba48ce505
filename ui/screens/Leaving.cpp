#include "ui/screens/Leaving.h"

#include "core/formats/ResultLine.h"
#include "core/quiz/Texts.h"
#include "store/ResultsFile.h"
#include "sys/IoError.h"

namespace erudion {

Leaving::Leaving(vcl::TApplication& application, RunSession& session,
                 std::function<Registration()> typed)
    : application_(application),
      session_(session),
      run_(session.State),
      journal_(session.Journal),
      typed_(std::move(typed)) {}

void Leaving::ProgressReport() { application_.ShowMessage(ProgressReportText(run_)); }

Registration Leaving::LineRegistration() const {
    if (const std::optional<Registration>& registered = session_.Registered()) return *registered;
    return typed_();
}

void Leaving::FinishRun() {
    if (lineSaved_ || ended_) return;
    if (!SaveLine()) {
        EndTakenOver(journal_.TakenOverBy().value_or(""));
        return;
    }
    for (vcl::TForm* form : application_.Forms()) form->Close();
}

bool Leaving::SaveLine() {
    const Registration who = LineRegistration();
    if (!journal_.BeforeSave(who, run_)) return false;
    SaveResult(who, run_);
    lineSaved_ = true;
    journal_.Finish();
    return true;
}

void Leaving::EndTakenOver(const std::string& pc) {
    if (lineSaved_ || ended_) return;
    ended_ = true;
    journal_.Finish();
    application_.ShowMessage("Этот забег продолжен на компьютере " + pc + ".");
    application_.Terminate();
}

bool Leaving::EndFromOutside() {
    bool saved = true;
    const bool started = !run_.CurrentStage.empty() && run_.CurrentStage != kStageNotStarted;
    if (started && !lineSaved_ && !ended_) {
        try {
            if (!SaveLine()) journal_.Finish();  // taken over: no line, and nothing left
        } catch (const IoFailure&) {
            saved = false;
        }
    }
    ended_ = true;
    application_.Terminate();
    return saved;
}

}  // namespace erudion
