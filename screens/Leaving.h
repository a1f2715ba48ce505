#pragma once
// The ways out of a run: the progress report shown on leaving, and FinishRun, which saves the
// run's line and then closes every screen, the main window first, which ends the program.
// It does not decide when to leave; the screens and the clock do.
#include <functional>
#include <string>

#include "platform/Vcl.h"
#include "quiz/RunState.h"

namespace erudion {

class Leaving {
  public:
    Leaving(vcl::TApplication& application, RunState& run,
            std::function<Registration()> readRegistration);

    void ProgressReport();

    // Saves the line (a failure leaves as IoFailure with every screen as it was), then
    // closes the screens in the order they were created. A run gets one line: once its line is
    // saved, a later call (an exit whose report was open when the hour ran out and whose line
    // the time limit has already written) does nothing.
    void FinishRun();
    bool LineSaved() const { return lineSaved_; }

  private:
    vcl::TApplication& application_;
    RunState& run_;
    std::function<Registration()> readRegistration_;
    bool lineSaved_ = false;
};

}  // namespace erudion
