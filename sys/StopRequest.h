#pragma once
// The live board's wait between two updates, which ends early when the organiser stops the
// board: Ctrl+C, SIGTERM, closing the terminal (StopRequestPosix.cpp); Ctrl+C, closing the
// console, never another key (StopRequestWin32.cpp). It knows nothing of what the board
// reads or writes.
#include <chrono>
#include <string>

namespace erudion {

// The organiser's ways of stopping the board. Only one may exist at a time; made before any
// thread starts (on POSIX the signals are blocked for every thread and taken here).
class StopRequest {
  public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Waits up to `timeout`; true as soon as the board is to stop (and ever after). On POSIX it
    // also reaps the children that have ended (the browser's xdg-open, Browser.h).
    bool Wait(std::chrono::milliseconds timeout);
    // The board has written its last page: a console being closed may go now.
    void Done();

    // How to stop it, for the line the board prints ("Ctrl+C").
    static std::string How();

  private:
    bool stopped_ = false;
};

}  // namespace erudion
