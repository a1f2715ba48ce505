#include <windows.h>
// shellapi.h needs windows.h before it.
#include <conio.h>
#include <shellapi.h>

#include "sys/Console.h"
#include "sys/Utf16.h"

namespace erudion {

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

ConsoleBuffer::ConsoleBuffer(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ =
        handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
}

ConsoleBuffer::~ConsoleBuffer() { Write(true); }

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(char(c));
    if (pending_.size() >= 4096) Write(false);
    return traits_type::not_eof(c);
}

std::streamsize ConsoleBuffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<size_t>(n));
    if (pending_.size() >= 4096) Write(false);
    return n;
}

int ConsoleBuffer::sync() {
    Write(false);
    return 0;
}

void ConsoleBuffer::Write(bool all) {
    size_t end = pending_.size();
    if (!all && console_) {
        size_t lead = end;
        while (lead > 0 && end - lead < 3 && (pending_[lead - 1] & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const unsigned char c = pending_[lead - 1];
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (end - (lead - 1) < length) end = lead - 1;
        }
    }
    const std::string_view text(pending_.data(), end);
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && !text.empty()) {
        DWORD done = 0;
        if (console_) {
            const std::wstring wide = Wide(text);
            WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
        } else {
            WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        }
    }
    pending_.erase(0, end);
}

bool OwnConsole() {
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

void WaitForKey(std::ostream& out) {
    out << "\nНажмите любую клавишу, чтобы закрыть это окно." << std::flush;
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    _getwch();
}

}  // namespace erudion
