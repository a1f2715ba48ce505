/*
 * Blocks the stop signals and takes them synchronously, with no handler, so a stop is noticed only
 * inside Wait. StopRequest's constructor sets the mask, which threads started later inherit, and
 * Wait collects a pending signal with sigtimedwait. OpenInBrowser starts a child without waiting
 * for it, and later calls of Wait reap it.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sys/BoardSystem.h"

extern char** environ;

namespace erudion::standings {

namespace {

// Ctrl+C, `kill` and a closed terminal.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> LastWriteTime(
    const std::filesystem::path& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    using namespace std::chrono;
    // The two parts are added as nanoseconds, then cut to the clock's own tick: 5 s and 250000000
    // ns give 5.25 s after the epoch.
    return system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec)));
}

int ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string SystemErrorText(int error) { return std::strerror(error); }

void OpenInBrowser(const std::filesystem::path& page) {
    // In a session of its own: a Ctrl+C meant for the board must not reach the browser. Its
    // output is not the board's either.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // A spawned program inherits the signal mask, so without this empty one the browser would
    // start with the signals StopRequest blocked still blocked.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string name = "xdg-open", target = page.string();
    std::vector<char*> argv = {name.data(), target.data(), nullptr};
    pid_t pid = 0;
    posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

StopRequest::StopRequest() {
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopRequest::~StopRequest() {
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool StopRequest::Wait(std::chrono::milliseconds timeout) {
    // xdg-open has ended by now, or will have by a later wait: it leaves no zombie.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (stopped_) return true;
    const sigset_t set = StopSignals();
    // 1500 ms becomes 1 s and 500000000 ns, since tv_nsec must stay below one second.
    timespec wait{static_cast<time_t>(timeout.count() / 1000),
                  static_cast<long>(timeout.count() % 1000) * 1000000L};
    for (;;) {
        const int signal = sigtimedwait(&set, nullptr, &wait);
        // sigtimedwait consumes the signal, so the flag is what makes later calls return true.
        if (signal > 0) return stopped_ = true;
        if (errno != EINTR) return false;  // EAGAIN: the time is up
    }
}

// Nothing to release here: a closed terminal's SIGHUP is just another signal taken in Wait, and no
// handler is held back until the last page.
void StopRequest::Done() {}

std::string StopRequest::How() { return "Ctrl+C"; }

}  // namespace erudion::standings
