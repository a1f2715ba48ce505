// erudion-test-message-text.exe: waits (up to 60 s) for a message box to show on the desktop
// and prints its title and its text, in UTF-8, on two lines and more (the text's own lines as
// they are); status 1 if none shows. What a person reads in the box, read by the system's own
// means, for the real-window tests under Wine.
#include <windows.h>

#include <string>

#include "sys/Utf16.h"

namespace {

HWND found = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM) {
    wchar_t name[16] = {};
    if (IsWindowVisible(window) && GetClassNameW(window, name, 16) &&
        lstrcmpW(name, L"#32770") == 0) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring TextOf(HWND window) {
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

}  // namespace

int wmain() {
    for (int i = 0; i < 600 && !found; ++i) {
        EnumWindows(FindBox, 0);
        if (!found) Sleep(100);
    }
    if (!found) return 1;
    // The box's text is its static control of id 0xFFFF.
    const std::string out = erudion::Utf8(TextOf(found)) + "\n" +
                            erudion::Utf8(TextOf(GetDlgItem(found, 0xFFFF))) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), DWORD(out.size()), &written, nullptr);
    return 0;
}
