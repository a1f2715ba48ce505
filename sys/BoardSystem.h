#pragma once
// The live board's whole contact with the system, one file per system (BoardSystemPosix.cpp,
// BoardSystemWin32.cpp): a file's modification time (looked up without opening the file), the
// page put in place of the old one by a rename, the default browser, and the wait between two
// updates that ends early when the organiser stops the board (Ctrl+C, SIGTERM, closing the
// console; on Windows also a key in the board's console). The journals themselves are read
// through sys/Files.h, which the quiz's own recovery uses: every open there lets
// others read, write, delete and rename, and none waits.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace erudion::standings {

// When the file was last written, by the clock of the machine that holds it; nothing when it
// cannot be told (the file is gone).
std::optional<std::chrono::system_clock::time_point> LastWriteTime(
    const std::filesystem::path& path);

// Puts `from` in the place of `to`, replacing it in one step: a reader finds the old file or
// the new one, whole. On Windows, where a file another program has open cannot be replaced,
// it tries again for up to half a second. 0, or the system's error code.
int ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to);
// The system's text for such an error code.
std::string SystemErrorText(int error);

// Hands `page` to the default browser (xdg-open; the shell on Windows) and does not wait for
// it. The browser is not this program's: stopping the board leaves it open.
void OpenInBrowser(const std::filesystem::path& page);

// The organiser's ways of stopping the board. Only one may exist at a time; made before any
// thread starts (on POSIX the signals are blocked for every thread and taken here).
class StopRequest {
  public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Waits up to `timeout`; true as soon as the board is to stop (and ever after).
    bool Wait(std::chrono::milliseconds timeout);
    // The board has written its last page: a console being closed may go now.
    void Done();

    // How to stop it, for the line the board prints ("Ctrl+C").
    static std::string How();

  private:
    bool stopped_ = false;
};

}  // namespace erudion::standings
