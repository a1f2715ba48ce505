// Эрудион: start-up. Builds the 23 screens hidden, shows the title screen and runs until the
// title screen is closed.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "app/Pictures.h"
#include "platform/qt/QtBackend.h"
#include "screens/Erudion.h"

namespace {

bool DisplayAvailable() {
    if (std::getenv("QT_QPA_PLATFORM")) return true;  // the user chose a platform
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "erudion: no display found (DISPLAY is not set); start it from a "
                             "desktop session\n");
        return 1;
    }
    // The master answer is read once, before anything else can change the environment.
    erudion::AnswerCheck answers = erudion::AnswerCheck::FromEnvironment();

    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vcl::QtBackend::EnsureTahoma();

    erudion::PictureStore pictures;
    vcl::QtBackend backend([&pictures](const std::string& name) { return pictures.Get(name); });
    vcl::TApplication application(backend, QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString());
    backend.Attach(application);
    application.Initialize();
    application.MainFormOnTaskBar = true;

    erudion::Erudion program(application, std::move(answers));
    program.CreateForms();
    application.Run();
    return 0;
}
