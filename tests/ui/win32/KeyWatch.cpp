// A second program that watches the keyboard as the system hands it round, at two places: its
// own low-level keyboard hook, set before the program under test starts, and its small window
// titled "erudion-test-key-watch". Each key pressed down is written to the file given, one a line:
// "hook CODE" as the hook saw it, "window CODE" as the window got it (CODE: the virtual-key code,
// in decimal); "focus" when the window takes the keyboard. A low-level hook set later is called
// first, so a key the program under test takes with its own hook reaches neither place; any other
// key reaches the hook, and the window too while the window has the focus (keys reach Wine, and
// its hooks, only while a window of Wine has it). The window does nothing with the keys it gets
// (Alt alone would open its window menu, Alt+F4 close it). "ready" is written once the hook is set
// and the window shown.
//   erudion-test-key-watch.exe FILE
#include <windows.h>

#include <cstdio>

namespace {

FILE* out = nullptr;

void Note(const char* where, unsigned long key) {
    std::fprintf(out, "%s %lu\n", where, key);
    std::fflush(out);
}

LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN))
        Note("hook", reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK Window(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Note("window", static_cast<unsigned long>(wParam));
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            return 0;
        case WM_SETFOCUS:
            std::fprintf(out, "focus\n");
            std::fflush(out);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 || !(out = _wfopen(argv[1], L"wb"))) return 2;
    if (!SetWindowsHookExW(WH_KEYBOARD_LL, Watch, GetModuleHandleW(nullptr), 0)) return 1;
    WNDCLASSW type{};
    type.lpfnWndProc = Window;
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
