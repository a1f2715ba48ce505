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

#include "assets/Pictures.h"
#include "platform/Utf16.h"
#include "platform/win32/WicPictures.h"
#include "platform/win32/Win32Backend.h"
#include "quiz/AnswerCheck.h"
#include "results/RiddleFolder.h"
#include "screens/Erudion.h"
#include "screens/StageForm.h"
#include "screens/Unit1.h"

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
// page's bytes, not UTF-8, and lose a Cyrillic answer).
erudion::AnswerCheck MasterAnswer() {
    const std::wstring name = erudion::Wide(erudion::kMasterAnswerVariable);
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return erudion::AnswerCheck::FromEnvironment();  // not set: the built-in default
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
    return erudion::AnswerCheck(std::optional<std::string>(erudion::Utf8(value)));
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
    // The master answer is read once, before anything else can change the environment.
    erudion::AnswerCheck answers = MasterAnswer();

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
        return erudion::assets::FindPicture(name);
    });
    // The pictures are decoded on a thread of their own while the screens are built: the title
    // picture first, which the title screen waits for, then the others, long before anyone can
    // reach a stage.
    // A riddle set's pictures come right after it: they are checked before the title screen.
    std::vector<std::string> pictures{"title.jpg"};
    for (int k = 1; set && k <= erudion::kStageCount; ++k)
        pictures.push_back(erudion::StagePictureName(k));
    for (const auto& picture : erudion::assets::AllPictures())
        if (std::find(pictures.begin(), pictures.end(), picture.name) == pictures.end())
            pictures.emplace_back(picture.name);
    const size_t awaited = set ? 1 + erudion::kStageCount : 1;
    backend.Pictures().DecodeAhead(std::move(pictures), awaited);
    vcl::TApplication application(backend, ProgramName());
    // The main window carries the program's taskbar button; every other screen's window is
    // owned by it (the backend does that), so no screen has a button of its own.
    backend.Attach(application);

    erudion::Erudion program(application, std::move(answers));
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
    backend.OnSessionEnding = [&program] {
        program.Journal.Update(program.State, program.ElapsedClock());
        program.Journal.Flush();
    };
    backend.OnSessionEnd = [&program] { program.EndFromOutside(); };
    application.Run();
    return 0;
}
