// Эрудион on Windows: the start-up sequence (Startup.h) on the Windows API.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "programs/erudion/Startup.h"
#include "store/MasterKeyFile.h"
#include "sys/ConsoleOutput.h"
#include "sys/Utf16.h"
#include "ui/win32/Pictures.h"
#include "ui/win32/Win32Backend.h"

namespace {

// The program's file name without ".exe": the title of its messages, as Windows programs have
// it by default.
std::string ProgramName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0 && lstrcmpiW(name.c_str() + dot, L".exe") == 0)
        name.resize(dot);
    return erudion::Utf8(name);
}

// ERUDION_MASTER_ANSWER, read as Unicode (the C run-time's getenv would hand over the ANSI code
// page's bytes, not UTF-8, and lose a Cyrillic answer); nothing when it is not set.
std::optional<std::string> MasterAnswerVariable() {
    const std::wstring name = erudion::Wide(erudion::kMasterAnswerVariable);
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
    return erudion::Utf8(value);
}

// The command line's arguments after the program's name, in UTF-8 (as the C run-time split
// them: CommandLineToArgvW would load shell32 for it).
std::vector<std::string> Arguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.push_back(erudion::Utf8(__wargv[i]));
    return arguments;
}

// A line to standard error (or standard output) when it leads somewhere (a script's
// redirection, in the OEM code page as the console tools write theirs); a windowed program
// started from Explorer has none.
void ErrorLine(const std::string& text, DWORD stream = STD_ERROR_HANDLE) {
    static erudion::ConsoleBuffer errors(STD_ERROR_HANDLE);
    static erudion::ConsoleBuffer output(STD_OUTPUT_HANDLE);
    erudion::ConsoleBuffer& to = stream == STD_OUTPUT_HANDLE ? output : errors;
    const std::string line = text + "\n";
    to.sputn(line.data(), std::streamsize(line.size()));
    to.pubsync();
}

// The sequence's system here: the Windows API.
class Win32System final : public erudion::StartupSystem {
  public:
    std::vector<std::string> Arguments() const override { return ::Arguments(); }
    std::optional<std::string> MasterAnswerVariable() const override {
        return ::MasterAnswerVariable();
    }
    void ErrorLine(const std::string& line) override { ::ErrorLine(line); }
    void OutputLine(const std::string& line) override { ::ErrorLine(line, STD_OUTPUT_HANDLE); }
    // Windows always has a desktop to show windows on.
    std::string DisplayProblem() override { return {}; }
    std::string ProgramName() const override { return ::ProgramName(); }
    // The main window carries the program's taskbar button; every other screen's window is
    // owned by it (the backend does that), so no screen has a button of its own.
    std::unique_ptr<erudion::StartupBackend> MakeBackend() override {
        return std::make_unique<erudion::StartupBackendOf<vcl::Win32Backend>>(
            vcl::Win32Backend::BuiltInPictures());
    }
    // The backend has started what it needs.
    void StartWindowSystem() override {}
    // The other pictures follow the awaited ones on the decoding thread, below normal priority.
    void AfterTitlePainted(std::function<void()> decodeRest) override { decodeRest(); }
    // A thread timer: its message carries the procedure, which the message loop calls.
    void SoonAfterTitle(std::function<void()> then) override {
        soon_ = std::move(then);
        SetTimer(nullptr, 0, 1000, &Win32System::Soon);
    }

  private:
    static void CALLBACK Soon(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (auto then = std::exchange(soon_, nullptr)) then();
    }
    static inline std::function<void()> soon_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Win32System system;
    return erudion::RunStartup(system);
}
