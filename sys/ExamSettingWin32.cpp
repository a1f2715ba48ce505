#include <windows.h>

#include "sys/ExamSetting.h"

namespace erudion {

bool ExamSettingOn(const std::string&) {
    // The 64-bit view: the installer writes there, and a 32-bit program reads the same value.
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Erudion", L"Exam",
                     RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 1;
}

}  // namespace erudion
