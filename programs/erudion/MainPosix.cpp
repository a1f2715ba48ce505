// Эрудион: start-up. Builds the 23 screens hidden, shows the title screen and runs until the
// title screen is closed.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "programs/erudion/MasterAnswerSetup.h"
#include "programs/erudion/OutsideEnd.h"
#include "store/MasterKeyFile.h"
#include "store/RiddleFolder.h"
#include "sys/Files.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtBackend.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/StageForm.h"
#include "ui/screens/Unit1.h"

namespace {

// Whether an X server listens at `display`. Only a local display (":0", "unix:0.0") is
// looked at, by connecting to its socket, without speaking X: cheap, and a dead display gets one
// clear line instead of Qt's abort. Any other display is left to Qt.
bool XServerListens(const std::string& display) {
    std::string number = display;
    if (number.rfind("unix:", 0) == 0) number.erase(0, 4);
    if (number.empty() || number[0] != ':') return true;
    number = number.substr(
        1, number.find('.') == std::string::npos ? std::string::npos : number.find('.') - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return true;
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        const socklen_t length =
            socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;
        const bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
        close(fd);
        if (listening) return true;
    }
    return false;
}

// Empty when a display can be used; else what to tell the user.
std::string DisplayProblem() {
    if (std::getenv("QT_QPA_PLATFORM")) return {};  // the user chose a platform
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return {};
    if (!x || !*x) return "no display found (DISPLAY is not set); start it from a desktop session";
    if (!XServerListens(x))
        return std::string("cannot open display ") + x + "; start it from a desktop session";
    return {};
}

// Runs `then` once, after `window` has been painted for the first time.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget& window, std::function<void()> then) : then_(std::move(then)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, std::exchange(then_, nullptr));
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

// The folder after "--riddles" (or in "--riddles=DIR"); nothing when it is not given. Exits
// with a usage line when the option has no folder.
std::optional<std::string> RiddlesOption(int argc, char** argv) {
    constexpr std::string_view kOption = "--riddles";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kOption && i + 1 < argc) return std::string(argv[i + 1]);
        if (argument.substr(0, kOption.size() + 1) == "--riddles=" &&
            argument.size() > kOption.size() + 1)
            return std::string(argument.substr(kOption.size() + 1));
        if (argument.substr(0, kOption.size()) == kOption) {
            std::fprintf(stderr, "usage: erudion [--riddles FOLDER]\n");
            std::exit(2);
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const char* variable = std::getenv(erudion::kMasterAnswerVariable);
    // A new master answer's key file, from a terminal; no display needed.
    if (argc > 1 && argv[1] == erudion::kSetMasterAnswerOption) {
        if (argc > 2) {
            std::fprintf(stderr, "erudion: %s takes no arguments\n", argv[1]);
            return 2;
        }
        const std::string here = erudion::WorkingFolder();
        return erudion::SetMasterAnswer(*erudion::OpenTerminal(), here.empty() ? "." : here,
                                        variable != nullptr);
    }
    // The master answer is read once, before anything else can change the environment: the
    // variable, else the key file in the results folder, else the built-in default. A damaged
    // key file ends the program (said here, and in a message where there is a display).
    auto master = erudion::ChooseMasterAnswer(
        variable ? std::optional<std::string>(variable) : std::nullopt, ".");
    const auto* keyProblem = std::get_if<erudion::MasterKeyProblem>(&master);
    if (keyProblem)
        std::fprintf(stderr, "erudion: %s\n", erudion::MasterKeyProblemText(*keyProblem).c_str());
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "erudion: %s\n", problem.c_str());
        return 1;
    }

    // A riddle set of the teacher's own (RiddleFolder.h): its files read now, its pictures
    // decoded on a thread of their own while the window system starts; the title screen waits
    // until they all have been (the set is checked whole before it shows).
    erudion::PictureStore pictures;
    std::optional<erudion::RiddleFolderRead> riddles;
    if (auto folder = erudion::RiddleFolderToUse(RiddlesOption(argc, argv))) {
        riddles = erudion::ReadRiddleFolder(*folder);
        if (auto* set = std::get_if<erudion::RiddleFolder>(&*riddles)) {
            std::vector<erudion::PictureStore::SetPicture> setPictures;
            for (int k = 1; k <= erudion::kStageCount; ++k) {
                const std::string& bytes = set->pictures[k - 1];
                setPictures.push_back(
                    {erudion::StagePictureName(k),
                     std::span(reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size())});
            }
            pictures.UseSetPictures(std::move(setPictures));
        }
    }

    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vcl::QtBackend::EnsureTahoma();

    vcl::QtBackend backend([&pictures](const std::string& name) { return pictures.Get(name); });
    vcl::TApplication application(
        backend, QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString());
    if (keyProblem) {
        backend.ShowMessage(application.MessageTitle(), erudion::MasterKeyProblemText(*keyProblem),
                            true);
        return 1;
    }

    erudion::Erudion program(application, std::move(std::get<erudion::AnswerCheck>(master)));
    // A damaged set: its message, and the program ends before anything is written.
    if (riddles && !program.UseRiddleSet(*riddles, [&pictures](int k) {
            return pictures.Problem(erudion::StagePictureName(k));
        }))
        return 1;
    program.CreateForms();
    program.RecoverInterruptedRuns();
    erudion::OutsideEnd outsideEnd(program);
    // The other pictures are decoded a second after the title screen was painted: started at
    // once, their work competes with the window system for the processor just when it puts the
    // title screen on the display (on a busy PC, a tenth of a second later). They are ready long
    // before anyone can reach stage 1, and one asked for sooner is decoded then.
    QWidget* title = backend.WindowOf(*program.Form1);
    FirstPaint whenPainted(*title, [&] {
        QTimer::singleShot(1000, [&pictures] { pictures.StartDecoding(); });
        program.ReportRecoveredRuns();
    });
    application.Run();
    return 0;
}
