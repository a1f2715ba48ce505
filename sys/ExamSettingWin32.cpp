#include <windows.h>

#include "sys/ExamSetting.h"

namespace erudion {

bool ExamSettingOn(const std::string&) {
    // The 64-bit view, where the installer writes, for the 32-bit program on 64-bit Windows too.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Erudion", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(key, nullptr, L"Exam", RRF_RT_REG_DWORD, nullptr, &value, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && value == 1;
}

}  // namespace erudion
