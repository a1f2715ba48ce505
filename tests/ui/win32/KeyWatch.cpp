// A second program that watches the keyboard as the system hands it round: its own low-level
// keyboard hook, set before the program under test starts, writes each key pressed down (its
// virtual-key code, in decimal, one a line) to the file given. A low-level hook set later is
// called first, so a key the program under test takes with its own hook never reaches this one;
// any other key does. "ready" is the file's first line, once the hook is set. It shows a small
// window titled "erudion-test-key-watch", which takes the keyboard once the program under test is
// gone (keys reach Wine, and its hooks, only while a window of Wine has the focus).
//   erudion-test-key-watch.exe FILE
#include <windows.h>

#include <cstdio>

namespace {

FILE* out = nullptr;

LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)) {
        std::fprintf(out, "%lu\n", reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode);
        std::fflush(out);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 || !(out = _wfopen(argv[1], L"wb"))) return 2;
    if (!SetWindowsHookExW(WH_KEYBOARD_LL, Watch, GetModuleHandleW(nullptr), 0)) return 1;
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"erudion-test-key-watch";
    RegisterClassW(&type);
    CreateWindowExW(0, type.lpszClassName, L"erudion-test-key-watch",
                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 120, nullptr, nullptr,
                    type.hInstance, nullptr);
    std::fprintf(out, "ready\n");
    std::fflush(out);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
