/*
 * Saves a run's line at most once and ends the program in one of three ways: normally, after a
 * takeover by another PC, or from outside. lineSaved_ and ended_ are shared by all three and guard
 * each save. SaveLine writes the line between two calls to the journal, and its false answer sends
 * FinishRun on to EndTakenOver.
 */
#include "ui/screens/Leaving.h"

#include "core/formats/ResultLine.h"
#include "core/quiz/Texts.h"
#include "store/ResultsFile.h"
#include "sys/IoError.h"

namespace erudion {

Leaving::Leaving(vcl::TApplication& application, RunSession& session,
                 std::function<Registration()> typed)
    : application_(application), session_(session), typed_(std::move(typed)) {}

void Leaving::ProgressReport() { application_.ShowMessage(ProgressReportText(session_.State)); }

Registration Leaving::LineRegistration() const {
    if (const std::optional<Registration>& registered = session_.Registered()) return *registered;
    return typed_();
}

void Leaving::FinishRun() {
    if (lineSaved_ || ended_) return;
    if (!SaveLine()) {
        EndTakenOver(session_.Journal.TakenOverBy().value_or(""));
        return;
    }
    for (vcl::TForm* form : application_.Forms()) form->Close();
}

bool Leaving::SaveLine() {
    const Registration who = LineRegistration();
    // Must come before Finish: the session drops a time away that ends once the journal is
    // finished.
    session_.CloseAway();
    if (!session_.Journal.BeforeSave(who, session_.State)) return false;
    if (session_.Journal.Started())
        SaveResult(
            who, session_.State,
            ProtocolOf(session_.Journal.Record(session_.State, session_.Clock()), LocalNow(), {}));
    else
        SaveResult(who, session_.State);
    // Reached only when SaveResult did not throw. After a failure the flag stays false and the
    // journal unfinished, so FinishRun can be called again.
    lineSaved_ = true;
    session_.Journal.Finish();
    return true;
}

void Leaving::EndTakenOver(const std::string& pc, Telling telling) {
    if (lineSaved_ || ended_) return;
    ended_ = true;
    session_.Journal.Finish();
    const std::string text = "Этот забег продолжен на компьютере " + pc + ".";
    if (telling == Telling::Answer) {
        application_.ShowMessage(text);
        application_.Terminate();
        return;
    }
    // Hidden, not closed: closing the main window would end the program before the notice is read.
    for (vcl::TForm* form : application_.Forms()) form->Hide();
    application_.ShowNotice(text, [this](vcl::TObject*) { application_.Terminate(); });
}

bool Leaving::EndFromOutside() {
    bool saved = true;
    const std::string& stage = session_.State.CurrentStage;
    const bool started = !stage.empty() && stage != kStageNotStarted;
    if (started && !lineSaved_ && !ended_) {
        try {
            if (!SaveLine()) session_.Journal.Finish();  // taken over: no line, and nothing left
        } catch (const IoFailure&) {
            saved = false;
        }
    }
    // Set even when the save failed, so that a later FinishRun writes nothing.
    ended_ = true;
    application_.Terminate();
    return saved;
}

}  // namespace erudion
