/*
 * Shows the progress report and ends a run by saving its line before closing the forms.
 */
#include "screens/Leaving.h"

#include "results/ResultLine.h"
#include "results/ResultsFile.h"

namespace erudion {

Leaving::Leaving(vcl::TApplication& application, RunState& run,
                 std::function<Registration()> readRegistration)
    : application_(application), run_(run), readRegistration_(std::move(readRegistration)) {}

void Leaving::ProgressReport() { application_.ShowMessage(ProgressReportText(run_)); }

void Leaving::FinishRun() {
    if (lineSaved_) return;
    SaveResult(readRegistration_(), run_);
    // Set only once SaveResult has returned: if it throws, no form closes and FinishRun can be
    // tried again.
    lineSaved_ = true;
    for (vcl::TForm* form : application_.Forms()) form->Close();
}

}  // namespace erudion
