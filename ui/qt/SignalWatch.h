#pragma once
// The operating system's requests to end the program, turned into calls on the main loop:
// SIGTERM, SIGHUP and SIGINT. The signal handler only writes the
// signal's number into a pipe; the main loop reads it and calls `then`, so nothing but that
// write ever runs inside a handler.
#include <functional>
#include <memory>

namespace erudion {

class SignalWatch {
  public:
    explicit SignalWatch(std::function<void(int signal)> then);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace erudion
