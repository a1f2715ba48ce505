// Starts a console program in a console window of this program's, types keys into that console
// as a keyboard would (WriteConsoleInputW), and then Ctrl+C, saying what the program did (Wine
// makes console windows on a display: run it on one, tests/ui/win32/with-display.sh):
//   erudion-test-console-keys SECONDS READY PROGRAM [ARGUMENTS...]
// It types the keys once the file READY exists (the program's first output, up to two minutes
// after its start), waits SECONDS and says whether PROGRAM is still running; then it types
// Ctrl+C, waits up to a minute for PROGRAM to end and says how it ended. Its own Ctrl+C is
// ignored. Lines, on standard output:
//   keys typed: N
//   running after the keys: yes|no
//   ended after Ctrl+C: yes (exit code C)|no
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

INPUT_RECORD Key(wchar_t character, WORD virtualKey, DWORD controls, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode =
        static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = controls;
    return record;
}

// Types each key down and up into the console's input.
DWORD Type(HANDLE input, const std::vector<INPUT_RECORD>& downs) {
    std::vector<INPUT_RECORD> records;
    for (INPUT_RECORD down : downs) {
        records.push_back(down);
        down.Event.KeyEvent.bKeyDown = FALSE;
        records.push_back(down);
    }
    DWORD written = 0;
    if (!WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written))
        std::printf("WriteConsoleInputW failed: %lu\n", GetLastError());
    return written / 2;
}

// The command line of PROGRAM and its arguments, each quoted.
std::wstring CommandLine(int argc, wchar_t** argv, int from) {
    std::wstring line;
    for (int i = from; i < argc; ++i) {
        if (!line.empty()) line += L' ';
        line += L'"';
        line += argv[i];
        line += L'"';
    }
    return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: erudion-test-console-keys SECONDS READY PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    // A console window of its own, as a double-click gives the board (Wine started from a
    // script gives a console without input: it needs a display for a window); the program's
    // output still goes where this one's goes.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE), error = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        std::printf("no console: %lu\n", GetLastError());
        return 2;
    }
    DWORD mode = 0;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
        std::printf("no console input: %lu\n", GetLastError());
        return 2;
    }
    // Ctrl+C is processed by the console (ENABLE_PROCESSED_INPUT), as typed on a keyboard.
    SetConsoleMode(input, mode | ENABLE_PROCESSED_INPUT);
    SetConsoleCtrlHandler(KeepRunning, TRUE);
    for (HANDLE handle : {output, error}) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 1);

    std::wstring command = CommandLine(argc, argv, 3);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("cannot start the program: %lu\n", GetLastError());
        return 2;
    }
    CloseHandle(process.hThread);
    for (int wait = 0; wait < 1200 && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES;
         ++wait)
        Sleep(100);
    if (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) std::printf("not ready\n");

    // Keys a passer-by might press: letters, Enter, Space, Escape, Q, Y, N.
    const DWORD typed = Type(input, {Key(L'a', 'A', 0, true), Key(L'\r', VK_RETURN, 0, true),
                                     Key(L' ', VK_SPACE, 0, true), Key(0x1B, VK_ESCAPE, 0, true),
                                     Key(L'q', 'Q', 0, true), Key(L'y', 'Y', 0, true),
                                     Key(L'n', 'N', 0, true), Key(L'\r', VK_RETURN, 0, true)});
    std::printf("keys typed: %lu\n", typed);
    std::fflush(stdout);
    const bool running = WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_TIMEOUT;
    std::printf("running after the keys: %s\n", running ? "yes" : "no");
    std::fflush(stdout);

    Type(input, {Key(L'C' - 64, 'C', LEFT_CTRL_PRESSED, true)});
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &code)) {
        std::printf("ended after Ctrl+C: yes (exit code %lu)\n", code);
    } else {
        std::printf("ended after Ctrl+C: no\n");
        TerminateProcess(process.hProcess, 3);
    }
    std::fflush(stdout);
    CloseHandle(process.hProcess);
    return 0;
}
