// X11 probe for the start-up benchmark.
//
//   probe paint TITLE X Y SETTLE_MS -- COMMAND...
//     Starts COMMAND and prints, on one line, the milliseconds from just before its start until
//     a viewable window titled TITLE shows the title picture, pixel for pixel, with its top left
//     corner at X,Y of the window; then, SETTLE_MS later, the process's peak resident memory
//     (VmHWM, kB); then the processor time (user and system, all threads, ms) it had used when
//     the picture was seen, which depends less on what else loads the machine. The command is
//     then stopped. Pixel for pixel means within 2 of libjpeg's value per channel, or within
//     PROBE_TOLERANCE where that is set (another decoder, such as the one Wine's Windows
//     Imaging Component has, rounds differently).
//   probe clock SECONDS
//     Watches the title bar of the viewable window whose title is a clock ("hh:mm:ss") for
//     SECONDS and prints how far its count has moved from the wall clock (monotonic time),
//     measured from one change of the title to the last one seen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "media/BuiltInPictures.h"
#include "media/Jpeg.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string TitleOf(Display* display, Window window) {
    static Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth-first over the window tree: the first viewable window whose title passes `match`.
template <class Match>
std::optional<Window> Find(Display* display, Window under, const Match& match) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window w : list) {
        if (match(TitleOf(display, w)) && Viewable(display, w)) return w;
        if (auto found = Find(display, w, match)) return found;
    }
    return std::nullopt;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Processor time used so far by the process, all its threads (ms), from its CPU-time clock,
// which counts in nanoseconds: /proc's count is in clock ticks (10 ms), too coarse for a start-up
// of a few tens of milliseconds. Where that clock cannot be read, the ticks are taken.
double CpuMs(pid_t pid) {
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &used) == 0)
        return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name (which is in parentheses and may hold spaces).
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::atol(field.c_str());
        if (i == 15) {
            system = std::atol(field.c_str());
            break;
        }
    }
    return (user + system) * 1000.0 / sysconf(_SC_CLK_TCK);
}

long PeakKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool Shows(Display* display, Window window, int x, int y, const erudion::media::RgbImage& rgb) {
    static const int tolerance =
        std::getenv("PROBE_TOLERANCE") ? std::atoi(std::getenv("PROBE_TOLERANCE")) : 2;
    XImage* image = XGetImage(display, window, x, y, rgb.width, rgb.height, AllPlanes, ZPixmap);
    if (!image) return false;
    long difference = 0;
    for (int row = 0; row < rgb.height && difference == 0; row += 3)
        for (int col = 0; col < rgb.width; col += 3) {
            unsigned long pixel = XGetPixel(image, col, row);
            const uint8_t* want = &rgb.pixels[(size_t(row) * rgb.width + col) * 3];
            difference += std::abs(int((pixel >> 16) & 0xFF) - want[0]) > tolerance ||
                          std::abs(int((pixel >> 8) & 0xFF) - want[1]) > tolerance ||
                          std::abs(int(pixel & 0xFF) - want[2]) > tolerance;
        }
    XDestroyImage(image);
    return difference == 0;
}

int Paint(Display* display, int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[6], "--") != 0) return 2;
    const std::string title = argv[2];
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), settle = std::atoi(argv[5]);
    auto decoded = erudion::media::DecodeJpeg(erudion::media::FindPicture("title.jpg"));
    auto* rgb = std::get_if<erudion::media::RgbImage>(&decoded);
    if (!rgb) return 2;

    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[7], argv + 7);
        _exit(127);
    }
    double ms = -1, cpu = -1;
    while (Clock::now() - start < std::chrono::seconds(30)) {
        auto window = Find(display, DefaultRootWindow(display),
                           [&](const std::string& t) { return t == title; });
        if (window && Shows(display, *window, x, y, *rgb)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            cpu = CpuMs(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settle));
    long peak = PeakKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("%.1f %ld %.2f\n", ms, peak, cpu);
    return ms < 0 ? 1 : 0;
}

bool IsClock(const std::string& t) { return t.size() == 8 && t[2] == ':' && t[5] == ':'; }

long Seconds(const std::string& t) {
    return std::stol(t.substr(0, 2)) * 3600 + std::stol(t.substr(3, 2)) * 60 +
           std::stol(t.substr(6, 2));
}

int Drift(Display* display, int argc, char** argv) {
    if (argc < 3) return 2;
    const auto length = std::chrono::seconds(std::atol(argv[2]));
    auto window = Find(display, DefaultRootWindow(display), IsClock);
    if (!window) {
        std::fprintf(stderr, "probe: no window shows a clock\n");
        return 1;
    }
    std::string last = TitleOf(display, *window);
    std::optional<std::pair<Clock::time_point, long>> first;
    std::pair<Clock::time_point, long> latest;
    const auto start = Clock::now();
    while (Clock::now() - start < length + std::chrono::seconds(2)) {
        std::string now = TitleOf(display, *window);
        if (now != last && IsClock(now)) {
            latest = {Clock::now(), Seconds(now)};
            if (!first) first = latest;
            last = now;
            if (latest.first - first->first >= length) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!first) return 1;
    const double wall = std::chrono::duration<double>(latest.first - first->first).count();
    const long counted = latest.second - first->second;
    const double drift = counted - wall;  // positive: the clock runs ahead of the wall
    std::printf("wall %.3f s, clock %ld s, drift %+.3f s, %+.3f s per hour\n", wall, counted, drift,
                wall > 0 ? drift * 3600 / wall : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display || argc < 2) {
        std::fprintf(stderr, "usage: probe paint|clock ... (needs DISPLAY)\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const std::string mode = argv[1];
    if (mode == "paint") return Paint(display, argc, argv);
    if (mode == "clock") return Drift(display, argc, argv);
    return 2;
}
