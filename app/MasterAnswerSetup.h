#pragma once
// `erudion --set-master-answer`: asks for a new master answer and writes its key file
// (results/MasterKeyFile.h) in the working folder, the results folder. It needs no display: it
// talks through a Terminal, the console it was started from, or its standard input when that
// is a pipe or a file (for scripts: one line, read as it comes).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "results/MasterKeyFile.h"

namespace erudion {

inline constexpr std::string_view kSetMasterAnswerOption = "--set-master-answer";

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

// The text console the command talks through. One implementation per system:
// TerminalPosix.cpp (termios), TerminalWin32.cpp (the console API).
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

// The whole command: reads the answer (twice from a person; a mismatch, an empty answer, one
// with control characters or not UTF-8 is refused and nothing is written), writes the key file
// in `folder` with `iterations`, and says where. variableSet: ERUDION_MASTER_ANSWER is set here,
// which the quiz would follow instead of the file (said as a warning). 0 when the file was
// written, else 1.
int SetMasterAnswer(Terminal& terminal, const std::string& folder, bool variableSet,
                    std::uint32_t iterations = kMasterKeyIterations);

}  // namespace erudion
