/*
 * Carries a signal out of its handler through a pipe. The constructor opens the pipe, publishes
 * its write end in a file-wide variable, attaches a notifier to the read end and only then
 * installs the handlers, so no signal finds the pipe missing. The destructor puts the earlier
 * handlers back before it closes anything. With one shared write end, only one watch can be live
 * at a time.
 */
#include "ui/qt/SignalWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>

namespace erudion {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int gWriteEnd = -1;

void OnSignal(int signal) {
    // The interrupted code may be about to look at errno, which a failing write would change.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: should the pipe ever be full, an end is already on its way.
    (void)!write(gWriteEnd, &number, 1);
    errno = saved;
}

}  // namespace

struct SignalWatch::Impl {
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kSignals)] = {};
};

SignalWatch::SignalWatch(std::function<void(int)> then) : impl_(std::make_unique<Impl>()) {
    if (pipe2(impl_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("erudion: no pipe for signals");
        return;
    }
    gWriteEnd = impl_->pipe[1];
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->pipe[0], QSocketNotifier::Read);
    const int readEnd = impl_->pipe[0];
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [readEnd, then] {
        unsigned char numbers[16];
        ssize_t n;
        // Drains the pipe: 20 waiting bytes come as 16, then 4, then -1 because the read end does
        // not block.
        while ((n = read(readEnd, numbers, sizeof numbers)) > 0)
            for (ssize_t i = 0; i < n; ++i) then(numbers[i]);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &impl_->previous[i]);
}

SignalWatch::~SignalWatch() {
    // Without a pipe no handler was installed, so there is nothing to restore.
    if (impl_->pipe[0] < 0) return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &impl_->previous[i], nullptr);
    impl_->notifier.reset();
    gWriteEnd = -1;
    close(impl_->pipe[0]);
    close(impl_->pipe[1]);
}

}  // namespace erudion
