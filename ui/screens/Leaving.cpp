#include "ui/screens/Leaving.h"

#include "core/formats/ResultLine.h"
#include "core/quiz/Texts.h"
#include "store/ResultsFile.h"
#include "sys/IoError.h"

namespace erudion {

Leaving::Leaving(vcl::TApplication& application, RunState& run, RunJournal& journal,
                 std::function<Registration()> readRegistration)
    : application_(application),
      run_(run),
      journal_(journal),
      readRegistration_(std::move(readRegistration)) {}

void Leaving::ProgressReport() { application_.ShowMessage(ProgressReportText(run_)); }

void Leaving::FinishRun() {
    if (lineSaved_ || ended_) return;
    if (!SaveLine()) {
        EndTakenOver(journal_.TakenOverBy().value_or(""));
        return;
    }
    for (vcl::TForm* form : application_.Forms()) form->Close();
}

bool Leaving::SaveLine() {
    const Registration who = readRegistration_();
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
