// erudion-standings on Windows. The same command as on Linux, with what a double-click in
// Explorer needs: started with no argument it ranks the folder it was started in (and its
// subfolders), writes standings.html, standings.csv and the diplomas to print (diplomas.html)
// there and opens the page in the default browser. When the console window is its own (a
// double-click, or a folder dropped on the program) it waits for a key before the window closes, so
// neither the table nor an error flashes by unread (not after the live board, stopped by Ctrl+C or
// the window's closing: the organiser is done with it). The arguments and the console are UTF-16;
// the program's text is UTF-8.
#include <windows.h>
// After windows.h, which it needs.
#include <conio.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "programs/standings/Cli.h"
#include "programs/standings/DiplomaPage.h"
#include "sys/Browser.h"
#include "sys/Console.h"
#include "sys/Paths.h"

namespace {

namespace fs = std::filesystem;
using erudion::CommandLineArguments;
using erudion::ConsoleBuffer;
using erudion::OpenInBrowser;
using erudion::OwnConsole;
using erudion::WaitForKey;
using erudion::standings::PathFromUtf8;
using erudion::standings::Utf8Of;

constexpr std::string_view kCsvName = "standings.csv";
constexpr std::string_view kHtmlName = "standings.html";

}  // namespace

int main() {
    ConsoleBuffer outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer), err(&errBuffer);
    // Errors and the table share the console: errors must not overtake the table.
    err.tie(&out);

    std::vector<std::string> args = CommandLineArguments();
    const bool folderMode = args.empty();
    if (folderMode) {
        const fs::path folder = fs::current_path();
        out << "Папка с результатами: " << Utf8Of(folder) << "\n\n";
        args = {"--csv", std::string(kCsvName), "--html", std::string(kHtmlName), "--diplomas",
                "."};
    }
    const int status = erudion::standings::RunStandings(args, out, err);
    if (folderMode && status != erudion::standings::kExitFailure) {
        // Two lines: in one it would be wider than the console window.
        out << "\nТаблица сохранена в этой папке: " << kHtmlName << " (для проектора)\nи "
            << kCsvName << " (для Excel).\n";
        out << "Дипломы для печати: " << erudion::standings::kDiplomasFileName
            << " (открыть в браузере, Ctrl+P).\n";
        out.flush();
        OpenInBrowser(fs::absolute(PathFromUtf8(kHtmlName)));
    }
    out.flush();
    err.flush();
    // The live board was stopped by the organiser: its window may close then.
    const bool liveBoardStopped = std::find(args.begin(), args.end(), "--live") != args.end() &&
                                  status == erudion::standings::kExitOk;
    if (OwnConsole() && !liveBoardStopped) WaitForKey(out);
    return status;
}
