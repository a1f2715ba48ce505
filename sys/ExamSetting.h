#pragma once
// Whether the organiser has switched exam mode on for this PC, in the place only an
// administrator can change: on Linux the file /etc/erudion/exam exists (ExamSettingPosix.cpp), on
// Windows the registry value HKLM\Software\Erudion\Exam is the DWORD 1, as the installer sets it
// (ExamSettingWin32.cpp). It only reads; what exam mode holds is the program's.
#include <string>

namespace erudion {

// The file whose existence switches exam mode on, on Linux.
inline constexpr const char* kExamSettingFile = "/etc/erudion/exam";

// True when the system-wide setting says exam mode. `file`: where the Linux setting is looked
// for (a test's own; the program always passes the default); not read on Windows.
bool ExamSettingOn(const std::string& file = kExamSettingFile);

}  // namespace erudion
