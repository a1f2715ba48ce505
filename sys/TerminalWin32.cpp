// The terminal of `erudion.exe --set-master-answer` on Windows. erudion.exe is a windowed
// program: Windows gives it no console of its own. When its standard input is a pipe or a file
// (`erudion.exe --set-master-answer < answer.txt`), that is read, as UTF-8, and the report goes to
// its standard output and error when they lead anywhere. Otherwise it borrows the console of the
// command prompt it was started from (AttachConsole), or, started from a shortcut or Explorer,
// opens one of its own (AllocConsole), which stays until Enter so that the report can be read.
// While a line is typed the console's echo is off (SetConsoleMode). What it says goes out as
// the console programs' output does (ConsoleOutput.h): UTF-16 to a console, the OEM code page with
// CR LF to a file or a pipe.
#include <windows.h>

#include <memory>
#include <string>

#include "sys/ConsoleOutput.h"
#include "sys/Terminal.h"
#include "sys/Text.h"
#include "sys/Utf16.h"

namespace erudion {

namespace {

// The console input's mode while echo is off, for the Ctrl+C handler to put back: the command
// prompt must not be left typing blind.
HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
volatile LONG echoIsOff = 0;

BOOL WINAPI RestoreEcho(DWORD) {
    if (echoIsOff) SetConsoleMode(consoleInput, savedMode);
    return FALSE;  // and on to the default handler, which ends the process
}

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

class Win32Terminal final : public Terminal {
  public:
    Win32Terminal() {
        const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        if (Valid(in) && !GetConsoleMode(in, &mode)) {
            const DWORD type = GetFileType(in);
            if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR) {
                input_ = in;
                output_ = GetStdHandle(STD_OUTPUT_HANDLE);
                errors_ = GetStdHandle(STD_ERROR_HANDLE);
                OpenStreams();
                return;
            }
        }
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) ownConsole_ = AllocConsole() != 0;
        input_ =
            CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        output_ = errors_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        interactive_ = Valid(input_) && GetConsoleMode(input_, &mode);
        OpenStreams();
        // The command prompt has printed its next prompt already: start on a line of our own.
        if (interactive_ && !ownConsole_) Write(*out_, "");
    }

    ~Win32Terminal() override {
        if (!ownConsole_ || !interactive_) return;
        Write(*out_, "Нажмите Enter, чтобы закрыть это окно.");
        wchar_t buffer[64];
        DWORD read = 0;
        ReadConsoleW(input_, buffer, 64, &read, nullptr);
    }

    bool Interactive() const override { return interactive_; }

    TypedLine ReadLine(std::string_view prompt) override {
        if (!interactive_) return ReadBytes();
        WriteText(*out_, prompt);
        GetConsoleMode(input_, &savedMode);
        consoleInput = input_;
        SetConsoleCtrlHandler(RestoreEcho, TRUE);
        echoIsOff = 1;
        SetConsoleMode(input_, (savedMode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                                   ~DWORD(ENABLE_ECHO_INPUT));
        TypedLine line = ReadConsoleLine();
        SetConsoleMode(input_, savedMode);
        echoIsOff = 0;
        SetConsoleCtrlHandler(RestoreEcho, FALSE);
        Write(*out_, "");  // the Enter typed was not shown either
        return line;
    }

    void Say(std::string_view line) override { Write(*out_, line); }
    void Complain(std::string_view line) override { Write(*err_, line); }

  private:
    // A line from the console, as UTF-16, into UTF-8; Ctrl+Z at its start is the end of input.
    TypedLine ReadConsoleLine() {
        TypedLine line;
        std::wstring text;
        for (;;) {
            wchar_t buffer[256];
            DWORD read = 0;
            if (!ReadConsoleW(input_, buffer, 256, &read, nullptr) || read == 0) return line;
            text.append(buffer, read);
            if (text.find(L'\n') != std::wstring::npos) break;
            if (text.size() > kMaxTypedLine) {
                line.status = TypedLine::kTooLong;
                return line;
            }
        }
        text.resize(text.find(L'\n'));
        if (!text.empty() && text.back() == L'\r') text.pop_back();
        if (!text.empty() && text.front() == L'\x1a') return line;  // kEnd
        line.text = Utf8(text);
        line.status = line.text.size() > kMaxTypedLine ? TypedLine::kTooLong : TypedLine::kRead;
        if (line.status != TypedLine::kRead) line.text.clear();
        return line;
    }

    // A line of standard input's bytes, which must be UTF-8 (a byte-order mark before it, as
    // Notepad and PowerShell write one, is left out).
    TypedLine ReadBytes() {
        TypedLine line;
        std::string bytes;
        for (;;) {
            char c;
            DWORD read = 0;
            if (!ReadFile(input_, &c, 1, &read, nullptr) || read == 0) {
                if (bytes.empty()) return line;  // kEnd
                break;
            }
            if (c == '\n') break;
            if (bytes.size() == kMaxTypedLine + 3) {
                line.status = TypedLine::kTooLong;
                return line;
            }
            bytes += c;
        }
        if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
        if (bytes.size() > kMaxTypedLine)
            line.status = TypedLine::kTooLong;
        else if (!IsWellFormedUtf8(bytes))
            line.status = TypedLine::kNotUtf8;
        else
            line.status = TypedLine::kRead, line.text = std::move(bytes);
        return line;
    }

    void OpenStreams() {
        out_ = std::make_unique<ConsoleBuffer>(output_);
        err_ = std::make_unique<ConsoleBuffer>(errors_);
    }
    static void WriteText(ConsoleBuffer& stream, std::string_view text) {
        stream.sputn(text.data(), std::streamsize(text.size()));
        stream.pubsync();
    }
    static void Write(ConsoleBuffer& stream, std::string_view line) {
        WriteText(stream, std::string(line) + "\r\n");
    }

    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    HANDLE errors_ = INVALID_HANDLE_VALUE;
    bool interactive_ = false;
    bool ownConsole_ = false;
    std::unique_ptr<ConsoleBuffer> out_, err_;
};

}  // namespace

std::unique_ptr<Terminal> OpenTerminal() { return std::make_unique<Win32Terminal>(); }

}  // namespace erudion
