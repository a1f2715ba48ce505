#pragma once
// What the journal's tests need of the system beyond the program's own code: another program to
// start and kill, and a folder whose right to be written is taken away. One source per system
// (TestSystemPosix.cpp, TestSystemWin32.cpp).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A program built beside this test program, started in the working directory with `args`, and
// killed if it still runs when this goes.
class OtherProgram {
  public:
    OtherProgram(const std::string& name, const std::vector<std::string>& args);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Started() const { return id_ != 0; }
    long Id() const { return id_; }
    // Ends it at once, as SIGKILL or a task manager's "End task" does (nothing of it runs after
    // this, no handler, no destructor), and waits until it is gone.
    void Kill();

  private:
    long id_ = 0;
    std::intptr_t handle_ = 0;  // the process handle where the system has one
};

// Takes away the right to create, rename and remove entries in `folder` for this object's
// lifetime: the folder's mode on POSIX, its access list on Windows.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether it binds this process: it does not for root on POSIX (nor for Wine run by root),
    // which may write anywhere.
    bool Binds() const;

  private:
    std::filesystem::path folder_;
    // What gives the right back: the mode, or the access list as text.
    std::filesystem::path::string_type saved_;
};

// Runs `body` so that it can neither hang this test program nor take the machine's memory: in a
// child process with an alarm of `seconds` and at most `extraMegabytes` more address space than
// this process has (POSIX), or on a thread waited for `seconds`, its peak memory measured after
// (Windows, where Wine reports it). A body that overruns either fails the test, as does a
// failed expectation inside it; what it leaves on disk is there for the test to look at.
void Bounded(const std::function<void()>& body, int seconds = 30,
             std::uint64_t extraMegabytes = 512);

// A file of `size` bytes that takes no disk space (ftruncate; on Windows marked sparse where the
// file system allows, then SetEndOfFile). False when it could not be made.
bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size);

// Why a test of a folder that cannot be written is skipped when run by root.
inline constexpr const char* kRunAsAUser =
    "root may write anywhere: journal.folder_cannot_be_written_as_a_user runs this as an "
    "ordinary user";

// Waits up to `seconds` for `done`, trying again every 20 ms.
inline bool WaitUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace testsupport
