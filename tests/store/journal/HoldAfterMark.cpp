// Loaded into the quiz (LD_PRELOAD) by a real-program test: the program stops itself (SIGSTOP)
// right after the first hard link it makes to a take-over mark's name succeeds, that is, right
// after it has left its mark under a run it takes over, and goes on when the test sends SIGCONT.
#include <dlfcn.h>

#include <atomic>
#include <csignal>
#include <cstring>

extern "C" int link(const char* from, const char* to) {
    using Link = int (*)(const char*, const char*);
    static const Link real = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "link"));
    static std::atomic<bool> held{false};
    const int result = real(from, to);
    const size_t length = std::strlen(to);
    constexpr char kMark[] = ".taken";
    if (result == 0 && length >= sizeof kMark - 1 &&
        std::strcmp(to + length - (sizeof kMark - 1), kMark) == 0 && !held.exchange(true))
        raise(SIGSTOP);
    return result;
}
