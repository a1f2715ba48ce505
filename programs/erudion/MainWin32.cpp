// Эрудион on Windows: start-up. Builds the 23 screens hidden, shows the title screen and runs
// until the title screen is closed.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/quiz/AnswerCheck.h"
#include "media/BuiltInPictures.h"
#include "programs/erudion/MasterAnswerSetup.h"
#include "store/MasterKeyFile.h"
#include "store/RiddleFolder.h"
#include "sys/Files.h"
#include "sys/Utf16.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/StageForm.h"
#include "ui/screens/Unit1.h"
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

// A line to standard error when it leads somewhere (a script's redirection); a windowed
// program started from Explorer has none.
void ErrorLine(const std::string& text) {
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (errors == nullptr || errors == INVALID_HANDLE_VALUE) return;
    const std::string line = "erudion: " + text + "\r\n";
    DWORD written = 0;
    WriteFile(errors, line.data(), DWORD(line.size()), &written, nullptr);
}

// The folder after "--riddles" (or in "--riddles=DIR"), in UTF-8; nothing when it is not given.
// The C run-time has split the command line already (__wargv, with -municode).
std::optional<std::string> RiddlesOption() {
    const std::wstring option = L"--riddles";
    for (int i = 1; i < __argc; ++i) {
        const std::wstring argument = __wargv[i];
        if (argument == option && i + 1 < __argc) return erudion::Utf8(__wargv[i + 1]);
        if (argument.rfind(option + L"=", 0) == 0 && argument.size() > option.size() + 1)
            return erudion::Utf8(argument.substr(option.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::optional<std::string> variable = MasterAnswerVariable();
    // A new master answer's key file, from a console (MasterAnswerSetup.h).
    if (const auto arguments = Arguments();
        !arguments.empty() && arguments[0] == erudion::kSetMasterAnswerOption) {
        if (arguments.size() > 1) {
            ErrorLine(arguments[0] + " takes no arguments");
            return 2;
        }
        const std::string here = erudion::WorkingFolder();
        return erudion::SetMasterAnswer(*erudion::OpenTerminal(), here.empty() ? "." : here,
                                        variable.has_value());
    }
    // The master answer is read once, before anything else can change the environment: the
    // variable, else the key file in the results folder, else the built-in default. A damaged
    // key file ends the program with a message.
    auto master = erudion::ChooseMasterAnswer(variable, ".");

    // A riddle set of the teacher's own (RiddleFolder.h): its files read now; its pictures are
    // decoded ahead with the others, and the title screen waits until they all have been (the
    // set is checked whole before it shows).
    std::optional<erudion::RiddleFolderRead> riddles;
    if (auto folder = erudion::RiddleFolderToUse(RiddlesOption()))
        riddles = erudion::ReadRiddleFolder(*folder);
    const erudion::RiddleFolder* set =
        riddles ? std::get_if<erudion::RiddleFolder>(&*riddles) : nullptr;

    vcl::Win32Backend backend([set](const std::string& name) -> std::span<const unsigned char> {
        for (int k = 1; set && k <= erudion::kStageCount; ++k)
            if (name == erudion::StagePictureName(k))
                return {reinterpret_cast<const unsigned char*>(set->pictures[k - 1].data()),
                        set->pictures[k - 1].size()};
        return erudion::media::FindPicture(name);
    });
    if (const auto* problem = std::get_if<erudion::MasterKeyProblem>(&master)) {
        ErrorLine(erudion::MasterKeyProblemText(*problem));
        backend.ShowMessage(ProgramName(), erudion::MasterKeyProblemText(*problem), true);
        return 1;
    }
    // The pictures are decoded on a thread of their own while the screens are built: the title
    // picture first, which the title screen waits for, then the others, long before anyone can
    // reach a stage.
    // A riddle set's pictures come right after it: they are checked before the title screen.
    std::vector<std::string> pictures{"title.jpg"};
    for (int k = 1; set && k <= erudion::kStageCount; ++k)
        pictures.push_back(erudion::StagePictureName(k));
    for (const auto& picture : erudion::media::AllPictures())
        if (std::find(pictures.begin(), pictures.end(), picture.name) == pictures.end())
            pictures.emplace_back(picture.name);
    const size_t awaited = set ? 1 + erudion::kStageCount : 1;
    backend.Pictures().DecodeAhead(std::move(pictures), awaited);
    vcl::TApplication application(backend, ProgramName());
    // The main window carries the program's taskbar button; every other screen's window is
    // owned by it (the backend does that), so no screen has a button of its own.
    backend.Attach(application);

    erudion::Erudion program(application, std::move(std::get<erudion::AnswerCheck>(master)));
    // A damaged set: its message, and the program ends before anything is written.
    if (riddles && !program.UseRiddleSet(*riddles, [&backend](int k) {
            return backend.Pictures().Problem(erudion::StagePictureName(k));
        }))
        return 1;
    program.CreateForms();
    program.RecoverInterruptedRuns();
    backend.AfterFirstPaint(*program.Form1, [&program] { program.ReportRecoveredRuns(); });
    // The end of the desktop session: the run's journal brought up to date when Windows asks,
    // the run's line saved when it tells (Windows ends the process right after).
    backend.OnSessionEnding = [&program] { program.SessionEnding(); };
    backend.OnSessionEnd = [&program] { program.EndFromOutside(); };
    application.Run();
    return 0;
}
