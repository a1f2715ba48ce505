// Эрудион on Linux: the start-up sequence (Startup.h) on Qt, and the check for a display and
// the choice of Qt's platform before Qt is started (without a display Qt would abort).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "programs/erudion/Startup.h"
#include "store/MasterKeyFile.h"
#include "ui/qt/QtBackend.h"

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

// Whether Qt has its Wayland platform (Debian's qt6-wayland): in its own plugin folder or in
// one QT_PLUGIN_PATH names.
bool QtHasWayland() {
    std::vector<std::string> folders;
    if (const char* extra = std::getenv("QT_PLUGIN_PATH")) {
        const std::string_view list = extra;
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start) folders.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString());
    for (const std::string& folder : folders)
        if (access((folder + "/platforms/libqwayland-generic.so").c_str(), R_OK) == 0) return true;
    return false;
}

// The window system the quiz runs on, chosen before Qt starts: "xcb" where an X server
// answers, Xwayland in a Wayland session included (there the window manager lets the quiz
// place its windows and bring a minimised one back, which Wayland lets no program do);
// "wayland" where Wayland alone is there; empty where the user chose (QT_QPA_PLATFORM) or no
// display can be used.
std::string ChosenPlatform() {
    if (std::getenv("QT_QPA_PLATFORM")) return {};
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x && *x && XServerListens(x)) return "xcb";
    if (wayland && *wayland && QtHasWayland()) return "wayland";
    return {};
}

// Empty when a display can be used; else what to tell the user.
std::string DisplayProblem() {
    if (std::getenv("QT_QPA_PLATFORM")) return {};  // the user chose a platform
    if (!ChosenPlatform().empty()) return {};
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland && (!x || !*x))
        return "для Wayland без Xwayland нужна платформа Wayland для Qt (пакет qt6-wayland); "
               "запустите программу в сеансе X11 или установите qt6-wayland";
    if (!x || !*x)
        return "нет дисплея (переменная DISPLAY не задана); запустите программу в сеансе "
               "рабочего стола";
    return std::string("не открыть дисплей ") + x + "; запустите программу в сеансе рабочего стола";
}

// The sequence's system here: Qt, on X11 or Wayland.
class PosixSystem final : public erudion::StartupSystem {
  public:
    PosixSystem(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    std::vector<std::string> Arguments() const override { return {argv_ + 1, argv_ + argc_}; }
    std::optional<std::string> MasterAnswerVariable() const override {
        const char* variable = std::getenv(erudion::kMasterAnswerVariable);
        return variable ? std::optional<std::string>(variable) : std::nullopt;
    }
    void ErrorLine(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
    void OutputLine(const std::string& line) override { std::printf("%s\n", line.c_str()); }
    std::string DisplayProblem() override { return ::DisplayProblem(); }
    std::string ProgramName() const override {
        const std::string_view path = argv_[0];
        return std::string(path.substr(path.find_last_of('/') + 1));
    }
    // Made before the QApplication: the title picture is decoded meanwhile.
    std::unique_ptr<erudion::StartupBackend> MakeBackend() override {
        return std::make_unique<erudion::StartupBackendOf<vcl::QtBackend>>();
    }
    void StartWindowSystem() override {
        if (const std::string platform = ChosenPlatform(); !platform.empty())
            setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        qt_.emplace(argc_, argv_);
        QApplication::setQuitOnLastWindowClosed(false);
        vcl::QtBackend::EnsureTahoma();
    }
    // The other pictures are decoded a second after the title screen was painted: started at
    // once, their work competes with the window system for the processor just when it puts the
    // title screen on the display (on a busy PC, a tenth of a second later). They are ready long
    // before anyone can reach stage 1, and one asked for sooner is decoded then.
    void AfterTitlePainted(std::function<void()> decodeRest) override {
        QTimer::singleShot(1000, std::move(decodeRest));
    }
    void SoonAfterTitle(std::function<void()> then) override {
        QTimer::singleShot(1000, std::move(then));
    }

  private:
    int& argc_;
    char** argv_;
    // Outlives the backend, which the sequence ends before it returns.
    std::optional<QApplication> qt_;
};

}  // namespace

int main(int argc, char** argv) {
    PosixSystem system(argc, argv);
    return erudion::RunStartup(system);
}
