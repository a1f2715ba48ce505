/*
 * Reads the arguments as UTF-8 from the system's wide command line, tells whether this process has
 * a console to itself, and waits for a key press.
 */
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

bool OwnConsole() {
    DWORD processes[2];
    DWORD mode = 0;
    // A count of 1 means no other process, such as a shell, shares the console.
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

void WaitForKey(std::ostream& out) {
    out << "\nНажмите любую клавишу, чтобы закрыть это окно." << std::flush;
    // Keys typed earlier would otherwise end the wait at once.
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    _getwch();
}

}  // namespace erudion
