// A stand-in for erudion.exe in the test of the organisers' master-answer file: started by that
// file as erudion.exe would be, it writes what it was given in ERUDION_MASTER_ANSWER to
// master-answer.txt in its working folder: "unset", or "set:" and the value in UTF-8. It reads
// the variable as erudion.exe does, in UTF-16, so what it writes is what the quiz would take.
// The file appears whole (written beside it, then renamed), for the test waits for it.
#include <windows.h>

#include <fstream>
#include <string>

#include "core/quiz/AnswerCheck.h"
#include "sys/Utf16.h"

int main() {
    const std::wstring name = erudion::Wide(erudion::kMasterAnswerVariable);
    std::string shown = "unset";
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
        shown = "set:" + erudion::Utf8(value);
    }
    {
        std::ofstream out("master-answer.tmp", std::ios::binary | std::ios::trunc);
        out << shown;
        if (!out.flush()) return 1;
    }
    return MoveFileExW(L"master-answer.tmp", L"master-answer.txt", MOVEFILE_REPLACE_EXISTING) ? 0
                                                                                              : 1;
}
