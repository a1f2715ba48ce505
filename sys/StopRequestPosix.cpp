#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <ctime>

#include "sys/StopRequest.h"

namespace erudion {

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
    timespec wait{static_cast<time_t>(timeout.count() / 1000),
                  static_cast<long>(timeout.count() % 1000) * 1000000L};
    for (;;) {
        const int signal = sigtimedwait(&set, nullptr, &wait);
        if (signal > 0) return stopped_ = true;
        if (errno != EINTR) return false;  // EAGAIN: the time is up
    }
}

void StopRequest::Done() {}

std::string StopRequest::How() { return "Ctrl+C"; }

}  // namespace erudion
