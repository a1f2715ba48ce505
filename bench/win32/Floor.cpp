// The floor for erudion.exe's start-up: the least a Win32 program needs to show what the title
// screen shows first, in the same way: a window of the title screen's size with the title
// picture (the same embedded JPEG, decoded by the same decoder, the Windows Imaging Component, at
// its own size and place), one label and one button in the same Tahoma, with the same manifest
// (themed controls).
#include <windows.h>

#include "media/BuiltInPictures.h"
#include "ui/win32/Pictures.h"

namespace {

vcl::win32::WicPictures* pictures = nullptr;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (HBITMAP bitmap = pictures->Rendered("title.jpg", 689, 457)) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(dc, 80, 56, 689, 457, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_CLOSE) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

void Control(const wchar_t* type, const wchar_t* text, DWORD style, int x, int y, int width,
             int height, int pixels, HWND parent) {
    HWND control = CreateWindowW(type, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                 parent, nullptr, nullptr, nullptr);
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    vcl::win32::WicPictures decoder(
        [](const std::string& name) { return erudion::media::FindPicture(name); });
    pictures = &decoder;
    WNDCLASSW type{};
    type.lpfnWndProc = Proc;
    type.hInstance = instance;
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = L"ErudionFloor";
    RegisterClassW(&type);
    RECT r{0, 0, 854, 588};
    AdjustWindowRect(&r, WS_CAPTION, FALSE);
    HWND window =
        CreateWindowW(L"ErudionFloor", L"Эрудион 2012", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    Control(L"STATIC", L"Эрудион 2012", SS_LEFTNOWORDWRAP, 304, 8, 208, 33, 27, window);
    Control(L"BUTTON", L"Регистрация", BS_PUSHBUTTON, 216, 529, 150, 33, 16, window);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
