/*
 * Gives the journal's tests a guarded child process, sparse files, a second program and a
 * write-protected folder, built on POSIX calls and Linux's /proc. Bounded forks, lets the child
 * run the body under its limits, and turns the child's exit status back into a test failure in the
 * parent. OtherProgram and ReadOnlyFolder tie what they change to their own lifetime: one kills
 * and reaps its process, the other restores the saved mode.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>

#include "TestSystem.h"

extern char** environ;

namespace testsupport {

namespace {

std::filesystem::path ProgramFolder() {
    // The link names the running executable itself, so the result does not depend on the working
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// This process's address space in bytes.
std::uint64_t AddressSpace() {
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

void Bounded(const std::function<void()>& body, int seconds, std::uint64_t extraMegabytes) {
    // Empties the stdio buffers before the fork; the child would otherwise inherit unwritten text
    // and print it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit limit{};
        // The child starts with a copy of this address space, so the limit counts from there: 512
        // extra megabytes add 512 << 20 = 536870912 bytes.
        limit.rlim_cur = limit.rlim_max = AddressSpace() + (extraMegabytes << 20);
        setrlimit(RLIMIT_AS, &limit);
        alarm(static_cast<unsigned>(seconds));
        // Nothing may leave the child but its exit: an exception would go on to run the other
        // tests in it.
        int code = 0;
        try {
            body();
            code = testing::Test::HasFailure() ? 1 : 0;
        } catch (const std::bad_alloc&) {
            code = 2;
        } catch (...) {
            code = 3;
        }
        // _exit runs no exit handlers or static destructors and flushes nothing, so the child's
        // failure messages must be written out first.
        std::fflush(nullptr);
        _exit(code);
    }
    ASSERT_GT(pid, 0) << "no child process";
    int status = 0;
    waitpid(pid, &status, 0);
    // An alarm without a handler ends the process with SIGALRM, which tells a timeout from other
    // deaths.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        ADD_FAILURE() << "still running after " << seconds << " s: it waited";
    else if (WIFSIGNALED(status))
        ADD_FAILURE() << "ended by signal " << WTERMSIG(status)
                      << (WTERMSIG(status) == SIGABRT ? " (out of memory, or an abort)" : "");
    else if (WEXITSTATUS(status) == 2)
        ADD_FAILURE() << "out of memory (std::bad_alloc)";
    else if (WEXITSTATUS(status) == 3)
        ADD_FAILURE() << "an exception left it";
    else if (WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "an expectation failed inside (reported above)";
}

bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool made = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    return made;
}

OtherProgram::OtherProgram(const std::string& name, const std::vector<std::string>& args) {
    const std::string path = (ProgramFolder() / name).string();
    // The pointers borrow from path and args, which outlive the spawn call; the list must end in a
    // null pointer.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // On failure id_ stays 0, so Started() is false and Kill() does nothing.
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0) id_ = pid;
}

OtherProgram::~OtherProgram() { Kill(); }

void OtherProgram::Kill() {
    if (id_ == 0) return;
    kill(static_cast<pid_t>(id_), SIGKILL);
    // Reaps the child so that no zombie stays; clearing id_ then makes the destructor's second
    // Kill() harmless.
    waitpid(static_cast<pid_t>(id_), nullptr, 0);
    id_ = 0;
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    struct stat info {};
    stat(folder_.c_str(), &info);
    // Keeps the permission bits without the file type, as decimal text: 0755 is saved as "493",
    // which std::stoul reads back as the same number.
    saved_ = std::to_string(info.st_mode & 07777);
    chmod(folder_.c_str(), 0555);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    chmod(folder_.c_str(), static_cast<mode_t>(std::stoul(saved_)));
}

bool ReadOnlyFolder::Binds() const {
    const std::filesystem::path probe = folder_ / "probe";
    if (!std::ofstream(probe)) return true;
    std::filesystem::remove(probe);
    return false;
}

}  // namespace testsupport
