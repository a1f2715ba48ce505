// The quiz's own screens on one PC of the share's test bed: the whole program on the headless
// backend (virtual seconds, typed boxes, clicked buttons), its results folder the working
// directory (the share). Each command prints what the screens showed, one line each.
//
//   erudion-share-quiz play STAGE          «Петров Илья, Орлова Вера», class 8, school 27:
//                                          the title's button, the boxes typed, «Пройти
//                                          эрудион»; stages 1 to STAGE-1 passed with their
//                                          keywords, 61 s on each; prints "HOST PID" once the
//                                          journal is on the share, then waits to be killed
//   erudion-share-quiz continue KEY LAST   a start of the quiz: the screens showing and the
//                                          lines of «Прерванный забег»; KEY typed into its box
//                                          and Enter; the screens and the clock then; stages on
//                                          to LAST passed (61 s each) and «Выход» pressed on
//                                          the screen after it; every message, and "ended"
//   erudion-share-quiz start               a start of the quiz: the screens showing and every
//                                          message; «Выход» on the title screen when it shows
//                                          alone, and "ended"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QuizDriver.h"
#include "core/quiz/StageTable.h"
#include "store/RunJournal.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/StageForm.h"
#include "ui/screens/Unit23.h"

namespace {

using erudion::testing_support::QuizDriver;

const std::string kPair = "Петров Илья, Орлова Вера";
constexpr int kSecondsEachStage = 61;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void SayShowing(const QuizDriver& d) {
    std::string line = "showing";
    for (const std::string& name : d.Visible()) line += " " + name;
    Say(line);
}

// The program started in the share as the quiz starts: its screens, then the offers and this
// PC's recovery, then what it reports once the title screen has painted.
std::unique_ptr<QuizDriver> StartHere() {
    const std::filesystem::path share = std::filesystem::current_path();
    auto d = std::make_unique<QuizDriver>();
    std::filesystem::current_path(share);  // the driver's own scratch folder is not the share
    d->screen.WhileOpen = [](const vcl::HeadlessBackend::Message& message) {
        Say("message " + message.text);
    };
    d->quiz.RecoverInterruptedRuns();
    d->quiz.ReportRecoveredRuns();
    return d;
}

void SayEnded(const QuizDriver& d) {
    d.quiz.Journal.Flush();
    Say(d.app.Terminated() ? "ended" : "still running");
}

int Play(int stage) {
    const std::filesystem::path share = std::filesystem::current_path();
    QuizDriver d;
    std::filesystem::current_path(share);
    d.Start(kPair, "8", "27");
    d.PassStages(1, stage - 1, kSecondsEachStage);
    d.quiz.Journal.Flush();
    Say(erudion::HostName() + " " + std::to_string(erudion::ProcessId()));
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

int Continue(const std::string& key, int last) {
    std::unique_ptr<QuizDriver> d = StartHere();
    SayShowing(*d);
    erudion::TResumeForm& offer = *d->quiz.FormResume;
    if (!offer.Visible()) return 1;
    Say(offer.Caption());
    for (vcl::TLabel* label :
         {offer.Label1, offer.Label2, offer.Label3, offer.Label4, offer.Label5})
        Say(label->Caption());
    d->screen.Type(*offer.Edit1, key);
    d->screen.PressEnter(*offer.Edit1);
    if (!offer.Label7->Caption().empty()) Say(offer.Label7->Caption());
    SayShowing(*d);
    Say("clock " + d->Clock());
    const int first = std::atoi(d->quiz.State.CurrentStage.c_str());
    if (first < 1) return 1;
    d->PassStages(first, last, kSecondsEachStage);
    if (last == 20)
        d->screen.Click(*d->quiz.Form23->Button2);
    else
        d->screen.Click(*d->quiz.Stage(last + 1)->Button2);
    SayEnded(*d);
    return 0;
}

int Start() {
    std::unique_ptr<QuizDriver> d = StartHere();
    SayShowing(*d);
    if (d->Visible() == std::vector<std::string>{"Form1"}) d->screen.Click(*d->quiz.Form1->Button2);
    SayEnded(*d);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "play" && argc == 3) return Play(std::atoi(argv[2]));
    if (command == "continue" && argc == 4) return Continue(argv[2], std::atoi(argv[3]));
    if (command == "start" && argc == 2) return Start();
    std::fprintf(stderr, "usage: see the comment at the top of ShareQuiz.cpp\n");
    return 2;
}
