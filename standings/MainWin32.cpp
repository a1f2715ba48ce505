// erudion-standings on Windows. The same command as on Linux, with what a double-click in
// Explorer needs: started with no argument it ranks the folder it was started in (and its
// subfolders), writes standings.html and standings.csv there and opens the page in the default
// browser. When the console window is its own (a double-click, or a folder dropped on the
// program) it waits for a key before the window closes, so neither the table nor an error
// flashes by unread (not after the live board, which a key stops). The arguments and the
// console are UTF-16; the program's text is UTF-8.
#include <conio.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Utf16.h"
#include "standings/Cli.h"
#include "standings/FileNames.h"

namespace {

namespace fs = std::filesystem;
using erudion::Utf8;
using erudion::Wide;
using erudion::standings::PathFromUtf8;
using erudion::standings::Utf8Of;

constexpr std::string_view kCsvName = "standings.csv";
constexpr std::string_view kHtmlName = "standings.html";

// The arguments after the program's name, in UTF-8 (the narrow argv is in the ANSI code page).
std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

// A stream buffer over a standard handle: UTF-8 text goes to a console as UTF-16 (shown right
// whatever the console's code page), and to a file or pipe unchanged. Flushed by std::flush and
// at the end of the program.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(DWORD which) : handle_(GetStdHandle(which)) {
        DWORD mode = 0;
        console_ =
            handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
    }
    ~ConsoleBuffer() override { Write(true); }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(char(c));
        if (pending_.size() >= 4096) Write(false);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<size_t>(n));
        if (pending_.size() >= 4096) Write(false);
        return n;
    }
    int sync() override {
        Write(false);
        return 0;
    }

  private:
    // Writes what is pending, up to the last whole UTF-8 character unless `all`.
    void Write(bool all) {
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
                WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done,
                              nullptr);
            } else {
                WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
            }
        }
        pending_.erase(0, end);
    }

    HANDLE handle_;
    bool console_ = false;
    std::string pending_;
};

// True when no other program shares this console: it was opened for this program and closes
// with it (a double-click in Explorer), rather than belonging to a command prompt.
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

void OpenInBrowser(const fs::path& page) {
    // The shell may hand the page to a COM-based handler.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

int main() {
    ConsoleBuffer outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer), err(&errBuffer);
    // Errors and the table share the console: errors must not overtake the table.
    err.tie(&out);

    std::vector<std::string> args = Arguments();
    const bool folderMode = args.empty();
    if (folderMode) {
        const fs::path folder = fs::current_path();
        out << "Папка с результатами: " << Utf8Of(folder) << "\n\n";
        args = {"--csv", std::string(kCsvName), "--html", std::string(kHtmlName), "."};
    }
    const int status = erudion::standings::RunStandings(args, out, err);
    if (folderMode && status != erudion::standings::kExitFailure) {
        // Two lines: in one it would be wider than the console window.
        out << "\nТаблица сохранена в этой папке: " << kHtmlName << " (для проектора)\nи "
            << kCsvName << " (для Excel).\n";
        out.flush();
        OpenInBrowser(fs::absolute(PathFromUtf8(kHtmlName)));
    }
    out.flush();
    err.flush();
    // The live board stops by a key already: its window may close then.
    const bool liveBoardStopped = std::find(args.begin(), args.end(), "--live") != args.end() &&
                                  status == erudion::standings::kExitOk;
    if (OwnConsole() && !liveBoardStopped) WaitForKey(out);
    return status;
}
