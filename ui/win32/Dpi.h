#pragma once
// Pixels per inch. The screens are laid out for 96 dpi; on a denser display every position,
// size and font is scaled by dpi / 96, window by window (the program is per-monitor aware, so
// Windows draws nothing blurred on its behalf). The newer calls are looked up at run time:
// Windows 7 and 8 have only the system-wide dpi.
#include <windows.h>

namespace vcl::win32 {

constexpr int kDesignDpi = 96;

inline int Scale(int value, int dpi) { return MulDiv(value, dpi, kDesignDpi); }

// The dpi the window is drawn at (the system's where Windows does not tell per window).
int WindowDpi(HWND window);
int SystemDpi();

// The outer size of a window with this style whose client area is width x height.
SIZE WindowSizeForClient(int width, int height, DWORD style, DWORD exStyle, int dpi);

}  // namespace vcl::win32
