#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sys/Browser.h"

extern char** environ;

namespace erudion {

namespace {

// Whether a program `name` can be run from the PATH. posix_spawnp does not always say so itself:
// a child that finds nothing to run may just end with status 127.
bool OnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string_view folders = path;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string_view::npos) end = folders.size();
        // An empty entry is the working folder.
        std::string candidate = end > start ? std::string(folders.substr(start, end - start)) : ".";
        candidate.append("/").append(name);
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool OpenInBrowser(const std::filesystem::path& page) {
    if (!OnPath("xdg-open")) return false;
    // In a session of its own: a Ctrl+C meant for this program must not reach the browser. Its
    // output is not this program's either. The child is reaped by StopRequest::Wait
    // (StopRequest.h), or by this program's end.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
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
    const int failure = posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failure == 0;
}

}  // namespace erudion
