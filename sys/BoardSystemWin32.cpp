#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "sys/BoardSystem.h"
#include "sys/Utf16.h"

namespace erudion::standings {

namespace {

// Set by the console's control handler (on a thread of its own); waited on by the board.
HANDLE stopEvent = nullptr;
// Set once the last page is written, so that a console being closed waits for it.
HANDLE doneEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
    SetEvent(stopEvent);
    // Closing the console, logging off or shutting down ends the program once this returns:
    // the board gets a few seconds to write its last page first.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(doneEvent, 4000);
    return TRUE;
}

// Whether a key was pressed in the console since the last look; the input is taken out.
bool KeyPressed(HANDLE input) {
    DWORD count = 0;
    bool pressed = false;
    while (GetNumberOfConsoleInputEvents(input, &count) && count > 0) {
        INPUT_RECORD records[16];
        DWORD read = 0;
        if (!ReadConsoleInputW(input, records, 16, &read) || read == 0) break;
        for (DWORD i = 0; i < read; ++i)
            pressed |= records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown;
    }
    return pressed;
}

HANDLE ConsoleInput() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)
               ? input
               : nullptr;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> LastWriteTime(
    const std::filesystem::path& path) {
    // From the folder's entry: the file is not opened, so no share mode can be in the way.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    const std::uint64_t ticks =  // 100 ns since 1601-01-01
        (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ULL;
    using namespace std::chrono;
    const auto since1970 = duration<std::int64_t, std::ratio<1, 10000000>>(
        static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kUnixEpoch));
    return system_clock::time_point(duration_cast<system_clock::duration>(since1970));
}

int ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 10)
            return static_cast<int>(error);
        Sleep(50);
    }
}

std::string SystemErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? "ошибка " + std::to_string(error) : Utf8(message);
}

void OpenInBrowser(const std::filesystem::path& page) {
    // The shell may hand the page to a COM-based handler.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
}

StopRequest::StopRequest() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    if (HANDLE input = ConsoleInput()) FlushConsoleInputBuffer(input);
}

StopRequest::~StopRequest() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    Done();
}

bool StopRequest::Wait(std::chrono::milliseconds timeout) {
    if (stopped_) return true;
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    HANDLE input = ConsoleInput();
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= end ? 0 : static_cast<DWORD>(end - now);
        HANDLE handles[2] = {stopEvent, input};
        const DWORD woken = WaitForMultipleObjects(input ? 2 : 1, handles, FALSE, left);
        if (woken == WAIT_OBJECT_0) return stopped_ = true;
        if (woken == WAIT_OBJECT_0 + 1) {
            if (KeyPressed(input)) return stopped_ = true;
            continue;  // other console input (the mouse, a resize): wait on
        }
        return false;
    }
}

void StopRequest::Done() {
    if (doneEvent) SetEvent(doneEvent);
}

std::string StopRequest::How() { return "Ctrl+C или любая клавиша"; }

}  // namespace erudion::standings
