// One start of the program's screens on Qt (as programs/erudion/MainPosix.cpp builds them) in a
// scratch folder holding 30 run journals: one dead run of this PC (offered), 19 of other PCs gone
// quiet for more than two minutes and 10 of other PCs still being written. Prints, on one line:
//   the milliseconds the start-up's search for runs took (before the title screen),
//   from the title screen's first paint to the offer's first paint,
//   from «Продолжить» pressed (the key typed) to the stage screen's first paint.
// Each is measured on the monotonic clock by event filters on the windows; run it on a display
// (bench/resume/run.sh starts Xvfb).
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/quiz/StageTable.h"
#include "core/quiz/Texts.h"
#include "store/RunJournal.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtBackend.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs `then` with the time of `window`'s first paint, once.
class OnFirstPaint : public QObject {
  public:
    OnFirstPaint(QWidget& window, std::function<void(Clock::time_point)> then)
        : then_(std::move(then)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            const auto at = Clock::now();
            QTimer::singleShot(0, [then = std::exchange(then_, nullptr), at] { then(at); });
        }
        return false;
    }

  private:
    std::function<void(Clock::time_point)> then_;
};

void MakeJournals() {
    using namespace erudion;
    const Registration who{"Петров Илья, Орлова Вера", "8", "27"};
    const RunState run{"5", "00:12:30", std::string(kNoteEarly)};
    auto dead = [&](const std::string& host, std::uint64_t id, int ageSeconds) {
        {
            RunJournal journal(".", host, [id] { return id; });
            journal.Start(who, run, "00:12:45");
        }
        if (ageSeconds > 0)
            std::filesystem::last_write_time(
                JournalStem(host, RunIdText(id)) + ".run",
                std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    dead(HostName(), 1, 0);
    for (int i = 0; i < 19; ++i) dead("pc" + std::to_string(i), 100 + i, 600);
    for (int i = 0; i < 10; ++i) dead("live" + std::to_string(i), 200 + i, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("erudion-bench-resume-" + std::to_string(::getpid()));
    std::filesystem::create_directory(scratch);
    std::filesystem::current_path(scratch);
    MakeJournals();

    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vcl::QtBackend::EnsureTahoma();
    erudion::PictureStore pictures;
    vcl::QtBackend backend([&pictures](const std::string& name) { return pictures.Get(name); });
    vcl::TApplication application(backend, "erudion");
    erudion::Erudion program(application,
                             erudion::AnswerCheck(std::string(erudion::kDefaultMasterAnswer)));
    program.CreateForms();
    const auto searchStart = Clock::now();
    program.RecoverInterruptedRuns();
    const double search = Ms(Clock::now() - searchStart);

    Clock::time_point titlePainted, offerPainted, pressed;
    std::function<void()> press;
    Clock::time_point handled;
    int status = 1;
    OnFirstPaint stage(*backend.WindowOf(*program.Stage(5)), [&](Clock::time_point at) {
        std::printf("%.2f %.2f %.2f %.2f\n", search, Ms(offerPainted - titlePainted),
                    Ms(at - pressed), Ms(handled - pressed));
        status = 0;
        application.Terminate();
    });
    OnFirstPaint offer(*backend.WindowOf(*program.FormResume), [&](Clock::time_point at) {
        offerPainted = at;
        // The key typed (a person takes some seconds; by then the program has decoded its
        // pictures, as programs/erudion/MainPosix.cpp has it do a second after the title screen's
        // paint), then «Продолжить» pressed: what a person's Enter does.
        QTimer::singleShot(2000, [&] { press(); });
    });
    press = [&] {
        static_cast<QLineEdit*>(backend.WidgetOf(*program.FormResume->Edit1))
            ->setText(QString::fromStdString(std::string(erudion::kDefaultMasterAnswer)));
        program.FormResume->Edit1->SetText(std::string(erudion::kDefaultMasterAnswer));
        pressed = Clock::now();
        static_cast<QPushButton*>(backend.WidgetOf(*program.FormResume->Button1))->click();
        handled = Clock::now();
    };
    OnFirstPaint title(*backend.WindowOf(*program.Form1), [&](Clock::time_point at) {
        titlePainted = at;
        QTimer::singleShot(1000, [&pictures] { pictures.DecodeRest(); });
        program.ReportRecoveredRuns();
    });
    QTimer::singleShot(30000, [&] { application.Terminate(); });
    application.Run();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(scratch);
    return status;
}
