/*
 * Gets dpi values and window sizes through user32 calls looked up by name, each with an older call
 * to fall back on. The lookups for windows, and the system's dpi itself, are kept in function
 * statics after first use.
 */
#include "ui/win32/Dpi.h"

namespace vcl::win32 {

namespace {

// F has to match the export's signature, as the casts check nothing; null when user32 lacks the
// name.
template <class F>
F UserCall(const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int SystemDpi() {
    static const int dpi = [] {
        using GetDpiForSystemFn = UINT(WINAPI*)();
        if (auto get = UserCall<GetDpiForSystemFn>("GetDpiForSystem")) return int(get());
        HDC screen = GetDC(nullptr);
        const int d = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return d > 0 ? d : kDesignDpi;
    }();
    return dpi;
}

int WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto get = UserCall<GetDpiForWindowFn>("GetDpiForWindow");
    if (get && window)
        if (const UINT dpi = get(window)) return int(dpi);
    return SystemDpi();
}

SIZE WindowSizeForClient(int width, int height, DWORD style, DWORD exStyle, int dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = UserCall<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, width, height};
    // The older call takes no dpi, so `dpi` has no effect on this path.
    if (!adjust || !adjust(&r, style, FALSE, exStyle, UINT(dpi)))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace vcl::win32
