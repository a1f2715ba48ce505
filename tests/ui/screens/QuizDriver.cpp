/*
 * Plays the quiz through its own screens, by clicks, typed text and virtual seconds, so tests take
 * the path a team takes. Construction brings the program up to its forms; Register and then Start
 * lead to the stages, which Answer and Pass work through. Visible and Results read back what came
 * of it.
 */
#include "QuizDriver.h"

#include "core/quiz/Clock.h"
#include "core/quiz/StageTable.h"

namespace erudion::testing_support {

QuizDriver::QuizDriver() : QuizDriver([](QuizDriver&) {}) {}

QuizDriver::QuizDriver(const std::function<void(QuizDriver&)>& beforeForms) {
    screen.Attach(app);
    // Runs before any form exists, so a test can leave journals of dead runs in place first.
    beforeForms(*this);
    // A hook that ends the program leaves it without forms.
    if (app.Terminated()) return;
    quiz.CreateForms();
    app.Run();
}

void QuizDriver::Register(const std::string& names, const std::string& klass,
                          const std::string& school) {
    screen.Click(*quiz.Form1->Button1);
    screen.Type(*quiz.Form2->Edit1, names);
    screen.Type(*quiz.Form2->ComboBox1, klass);
    screen.Type(*quiz.Form2->Edit2, school);
}

void QuizDriver::Start(const std::string& names, const std::string& klass,
                       const std::string& school) {
    Register(names, klass, school);
    screen.Click(*quiz.Form2->Button1);
}

bool QuizDriver::Answer(int stage, const std::string& text) {
    StageForm* form = quiz.Stage(stage);
    // If the typing is refused, the button is not clicked and the result is false.
    return screen.Type(*form->Edit1, text) && screen.Click(*form->Button1);
}

void QuizDriver::Pass(int stage) { Answer(stage, std::string(StageRowOf(stage).keyword)); }

void QuizDriver::PassStages(int from, int to, int secondsEach) {
    for (int k = from; k <= to; ++k) {
        // Time passes before each answer: from 00:00:00, stages 1 to 3 at 5 seconds each pass at
        // 5, 10 and 15.
        screen.Tick(secondsEach);
        Pass(k);
    }
}

std::vector<std::string> QuizDriver::Visible() const {
    std::vector<std::string> names;
    for (vcl::TForm* form : app.Forms())
        if (form->Visible()) names.push_back(form->Name());
    return names;
}

std::string QuizDriver::Results(const std::string& school) const {
    // The name is UTF-8 on every system (a narrow path would go through Windows' ANSI page).
    const std::string name = "res_" + school + ".txt";
    // The bytes come back undecoded, in CP1251.
    return testsupport::ReadBytes(dir.Path() / std::u8string(name.begin(), name.end()));
}

std::string ClockAt(int seconds) { return ClockText(seconds); }

}  // namespace erudion::testing_support
