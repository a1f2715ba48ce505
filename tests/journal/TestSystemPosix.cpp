/*
 * Starts a helper program from the running program's own folder, and takes write permission from a
 * folder while an object lives. Both classes undo their work in the destructor: the process is
 * killed and reaped, the folder's saved mode put back. A process that failed to start leaves
 * nothing to kill.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "TestSystem.h"

extern char** environ;

namespace testsupport {

namespace {

std::filesystem::path ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace

OtherProgram::OtherProgram(const std::string& name, const std::vector<std::string>& args) {
    const std::string path = (ProgramFolder() / name).string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0) id_ = pid;
}

OtherProgram::~OtherProgram() { Kill(); }

void OtherProgram::Kill() {
    if (id_ == 0) return;
    kill(static_cast<pid_t>(id_), SIGKILL);
    // Waiting reaps the killed child, which would otherwise stay a zombie.
    waitpid(static_cast<pid_t>(id_), nullptr, 0);
    id_ = 0;
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    struct stat info {};
    stat(folder_.c_str(), &info);
    saved_ = std::to_string(info.st_mode & 07777);
    chmod(folder_.c_str(), 0555);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    chmod(folder_.c_str(), static_cast<mode_t>(std::stoul(saved_)));
}

// Permission bits do not bind root, so this tries a real write.
bool ReadOnlyFolder::Binds() const {
    const std::filesystem::path probe = folder_ / "probe";
    if (!std::ofstream(probe)) return true;
    std::filesystem::remove(probe);
    return false;
}

}  // namespace testsupport
