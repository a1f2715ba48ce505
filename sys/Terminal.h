#pragma once
// The text console a command talks through: a person typing at it (the line read unseen), or
// standard input when that is a pipe or a file (one line, read as it comes). One implementation
// per system: TerminalPosix.cpp (termios), TerminalWin32.cpp (the console API). It knows nothing
// of what is asked for.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace erudion {

// One line as it was typed (or read from standard input).
struct TypedLine {
    enum Status {
        kRead,     // text holds the line, without its end (LF or CR LF)
        kEnd,      // the input ended before a line (Ctrl+D, Ctrl+Z, an empty pipe) or failed
        kNotUtf8,  // the line's bytes are not UTF-8, the text every window of the quiz gives
        kTooLong,  // longer than any answer could be (kMaxTypedLine bytes)
    };
    Status status = kEnd;
    std::string text;
};
inline constexpr std::size_t kMaxTypedLine = 4096;

class Terminal {
  public:
    virtual ~Terminal() = default;
    // Whether a person types at it: the answer is then asked for twice, unseen. Otherwise it
    // is the one line of standard input, with no prompts.
    virtual bool Interactive() const = 0;
    // Shows `prompt` (when interactive) and reads a line without echoing what is typed.
    virtual TypedLine ReadLine(std::string_view prompt) = 0;
    // A line of report (standard output), and a line about a refusal or failure (standard error).
    virtual void Say(std::string_view line) = 0;
    virtual void Complain(std::string_view line) = 0;
};

// The terminal of this process (TerminalPosix.cpp, TerminalWin32.cpp).
std::unique_ptr<Terminal> OpenTerminal();

}  // namespace erudion
