#pragma once
// The whole program on the headless backend, in a scratch working directory, with the steps a
// participant takes.
#include <functional>
#include <string>
#include <vector>

#include "core/quiz/StageTable.h"
#include "support/TempDir.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Unit1.h"
#include "ui/screens/Unit2.h"
#include "ui/screens/Unit23.h"
#include "ui/vcl/Headless.h"

namespace erudion::testing_support {

class QuizDriver {
  public:
    QuizDriver();
    // `beforeForms` runs in the scratch folder before the screens are built, as the program puts
    // a riddle set in play there; should it end the application, no screen is built.
    explicit QuizDriver(const std::function<void(QuizDriver&)>& beforeForms);
    // The journal's last write lands in the scratch folder, before it goes.
    ~QuizDriver() { quiz.Journal.Flush(); }

    vcl::HeadlessBackend screen;
    vcl::TApplication app{screen, "erudion"};
    Erudion quiz{app, AnswerCheck(std::string(kDefaultMasterAnswer))};
    testsupport::ScratchDir dir;

    // Title -> registration -> stage 1, with the boxes typed as given.
    void Register(const std::string& names, const std::string& klass, const std::string& school);
    void Start(const std::string& names, const std::string& klass, const std::string& school);
    // Types the keyword of the showing stage and presses "Далее".
    void Pass(int stage);
    // Passes stages from..to, letting `secondsEach` pass on each before answering.
    void PassStages(int from, int to, int secondsEach = 0);
    bool Answer(int stage, const std::string& text);

    // Names of the visible screens, e.g. "Form5".
    std::vector<std::string> Visible() const;
    std::string Results(const std::string& school = "27") const;
    std::string Clock() const { return quiz.ElapsedClock(); }
};

// Clock text for a number of seconds (the quiz's own conversion).
std::string ClockAt(int seconds);

}  // namespace erudion::testing_support
