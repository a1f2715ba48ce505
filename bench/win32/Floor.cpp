// The floor for erudion.exe's start-up: the least a Win32 program needs to show the title
// picture in a window, decoded from the same embedded JPEG by the same decoder (the Windows
// Imaging Component) and painted at its own size.
#include <windows.h>

#include "assets/Pictures.h"
#include "platform/win32/WicPictures.h"

namespace {

vcl::win32::WicPictures* pictures = nullptr;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (HBITMAP bitmap = pictures->Rendered("title.jpg", 689, 457)) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(dc, 0, 0, 689, 457, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_CLOSE) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    vcl::win32::WicPictures decoder(
        [](const std::string& name) { return erudion::assets::FindPicture(name); });
    pictures = &decoder;
    WNDCLASSW type{};
    type.lpfnWndProc = Proc;
    type.hInstance = instance;
    type.lpszClassName = L"ErudionFloor";
    RegisterClassW(&type);
    RECT r{0, 0, 689, 457};
    AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU, FALSE);
    HWND window = CreateWindowW(L"ErudionFloor", L"Эрудион 2012", WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
