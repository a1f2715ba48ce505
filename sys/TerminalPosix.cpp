// The terminal of `erudion --set-master-answer` on Linux: standard input, with echo turned off
// through termios while a line is typed at a terminal. Prompts go to standard error, so that
// standard output carries only the report.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "sys/Terminal.h"
#include "sys/Text.h"

namespace erudion {

namespace {

// The terminal's settings while echo is off, for the signal handlers to put back: Ctrl+C (or
// the terminal closing) in the middle of a line must not leave the user's shell typing blind.
struct termios savedSettings;
volatile std::sig_atomic_t echoIsOff = 0;

extern "C" void RestoreAndDie(int signal) {
    if (echoIsOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

class PosixTerminal final : public Terminal {
  public:
    PosixTerminal() : interactive_(isatty(STDIN_FILENO) == 1) {}

    bool Interactive() const override { return interactive_; }

    TypedLine ReadLine(std::string_view prompt) override {
        if (!interactive_) return Read();
        struct termios settings;
        if (tcgetattr(STDIN_FILENO, &settings) != 0) {
            WriteAll(STDERR_FILENO, prompt);
            return Read();
        }
        savedSettings = settings;
        // Nothing typed is shown; the Enter that ends the line still moves to the next one.
        settings.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK);
        settings.c_lflag |= ECHONL;
        struct sigaction restore {
        }, old[3];
        restore.sa_handler = RestoreAndDie;
        const int signals[3] = {SIGINT, SIGTERM, SIGHUP};
        for (int i = 0; i < 3; ++i) sigaction(signals[i], &restore, &old[i]);
        echoIsOff = 1;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings);
        // The prompt only once echo is off: nothing typed after it shows.
        WriteAll(STDERR_FILENO, prompt);
        TypedLine line = Read();
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
        echoIsOff = 0;
        for (int i = 0; i < 3; ++i) sigaction(signals[i], &old[i], nullptr);
        // Ctrl+D leaves the cursor after the prompt.
        if (line.status == TypedLine::kEnd) WriteAll(STDERR_FILENO, "\n");
        return line;
    }

    void Say(std::string_view line) override { WriteAll(STDOUT_FILENO, std::string(line) + "\n"); }
    void Complain(std::string_view line) override {
        WriteAll(STDERR_FILENO, std::string(line) + "\n");
    }

  private:
    // One line of standard input, a byte at a time so nothing after it is taken from a pipe.
    TypedLine Read() {
        TypedLine line;
        std::string bytes;
        for (;;) {
            char c;
            const ssize_t n = read(STDIN_FILENO, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (bytes.empty()) return line;  // kEnd
                break;                           // a last line without its end
            }
            if (c == '\n') break;
            if (bytes.size() == kMaxTypedLine) {
                line.status = TypedLine::kTooLong;
                return line;
            }
            bytes += c;
        }
        if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
        line.status = IsWellFormedUtf8(bytes) ? TypedLine::kRead : TypedLine::kNotUtf8;
        if (line.status == TypedLine::kRead) line.text = std::move(bytes);
        return line;
    }

    bool interactive_;
};

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace erudion
