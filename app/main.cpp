// Эрудион: start-up. Builds the 23 screens hidden, shows the title screen and runs until the
// title screen is closed.
#include <QApplication>
#include <QFileInfo>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Pictures.h"
#include "platform/qt/QtBackend.h"
#include "screens/Erudion.h"

namespace {

// Whether an X server answers at `display`. libxcb is asked directly (it is there wherever
// Qt's X11 support is), so that a dead display gets one clear line instead of Qt's abort.
bool XServerAnswers(const char* display) {
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb) return true;  // let Qt find out
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(display, nullptr);
        answers = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

// Empty when a display can be used; else what to tell the user.
std::string DisplayProblem() {
    if (std::getenv("QT_QPA_PLATFORM")) return {};  // the user chose a platform
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return {};
    if (!x || !*x) return "no display found (DISPLAY is not set); start it from a desktop session";
    if (!XServerAnswers(x))
        return std::string("cannot open display ") + x + "; start it from a desktop session";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "erudion: %s\n", problem.c_str());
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
