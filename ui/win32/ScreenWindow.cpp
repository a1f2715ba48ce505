#include "ui/win32/ScreenWindow.h"

#include <algorithm>
#include <utility>

#include "sys/Utf16.h"
#include "ui/win32/Win32Backend.h"

namespace vcl::win32 {

namespace {

constexpr wchar_t kScreenClass[] = L"ErudionScreen";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL
constexpr UINT kHideLater = WM_APP + 1;
constexpr UINT kFirstPainted = WM_APP + 2;
constexpr UINT kComeBack = WM_APP + 3;

// Restores a minimised window of this thread owned by the window in `owner` (a message box).
BOOL CALLBACK RestoreOwnedWindow(HWND window, LPARAM owner) {
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    return TRUE;
}

}  // namespace

void RegisterScreenClass() {
    static const bool registered = [] {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW screen{};
        screen.cbSize = sizeof screen;
        screen.lpfnWndProc = FormPeer::Proc;
        screen.hInstance = instance;
        screen.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        screen.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        screen.lpszClassName = kScreenClass;
        // The program's icon (resource 1), where the program has one.
        screen.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXICON),
                                                     GetSystemMetrics(SM_CYICON), 0));
        screen.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
        RegisterClassExW(&screen);
        return true;
    }();
    (void)registered;
}

DWORD FormPeer::Style() const {
    // A fixed single border with a title bar. The window menu and its close box only where the
    // screen asks for a system menu; minimise and maximise only along with it.
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    const TBorderIcons& icons = form_.BorderIcons();
    if (icons.SystemMenu) {
        style |= WS_SYSMENU;
        if (icons.Minimize) style |= WS_MINIMIZEBOX;
        if (icons.Maximize) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

void FormPeer::Build() {
    if (window_) return;
    HWND owner = owner_ ? owner_->Window() : nullptr;
    caption_ = form_.Caption();
    const int dpi = SystemDpi();
    const SIZE size = WindowSizeForClient(Scale(form_.ClientWidth(), dpi),
                                          Scale(form_.ClientHeight(), dpi), Style(), 0, dpi);
    CreateWindowExW(0, kScreenClass, erudion::Wide(caption_).c_str(), Style(), CW_USEDEFAULT,
                    CW_USEDEFAULT, size.cx, size.cy, owner, nullptr, GetModuleHandleW(nullptr),
                    this);  // window_ is set on WM_NCCREATE
    if (!window_) return;
    // The class's icons as the window's own too: what the window system and a task switcher
    // ask a window for (WM_GETICON), where the program has an icon.
    const std::pair<WPARAM, int> icons[] = {{ICON_BIG, GCLP_HICON}, {ICON_SMALL, GCLP_HICONSM}};
    for (const auto& [which, index] : icons)
        if (const LONG_PTR icon = GetClassLongPtrW(window_, index))
            SendMessageW(window_, WM_SETICON, which, icon);
    dpi_ = WindowDpi(window_);
    // Created in tab order, so that the window's own order of its children agrees with it.
    std::vector<TControl*> order;
    for (const auto& control : form_.Controls()) order.push_back(control.get());
    std::stable_sort(order.begin(), order.end(), [](TControl* a, TControl* b) {
        const unsigned ka = unsigned(a->TabOrder()), kb = unsigned(b->TabOrder());
        return ka < kb;  // -1 (no tab stop) sorts last
    });
    int id = kFirstControlId;
    for (TControl* control : order) {
        controls_.push_back(std::make_unique<ControlPeer>(*this, *control, window_, id++));
        controls_.back()->StateChanged();
    }
    LayOut();
}

void FormPeer::LayOut() {
    layout_ = {form_.ClientWidth(), form_.ClientHeight(), Style()};
    layoutDpi_ = FittingDpi();
    const SIZE size =
        WindowSizeForClient(Scale(form_.ClientWidth(), layoutDpi_),
                            Scale(form_.ClientHeight(), layoutDpi_), Style(), 0, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& control : controls_) control->LayOut();
}

// The window's dpi if the window, frame and all, fits the work area (the one it is centred on)
// at it; else the largest dpi at which it does, down to kSmallestDpi.
int FormPeer::FittingDpi() const {
    constexpr int kSmallestDpi = kDesignDpi / 4;  // below it a screen is not worth reading
    RECT work{};
    const int width = form_.ClientWidth(), height = form_.ClientHeight();
    if (width <= 0 || height <= 0 || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return dpi_;
    const SIZE frame = WindowSizeForClient(0, 0, Style(), 0, dpi_);
    const int roomX = work.right - work.left - frame.cx, roomY = work.bottom - work.top - frame.cy;
    const auto fits = [&](int dpi) {
        return Scale(width, dpi) <= roomX && Scale(height, dpi) <= roomY;
    };
    if (fits(dpi_)) return dpi_;
    int dpi = std::clamp(std::min(roomX * kDesignDpi / width, roomY * kDesignDpi / height),
                         kSmallestDpi, dpi_);
    while (dpi > kSmallestDpi && !fits(dpi)) --dpi;
    return dpi;
}

void FormPeer::CentreOnWorkArea() {
    RECT work{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);  // the primary display's
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::StateChanged() {
    if (!window_) {
        if (!form_.Visible()) return;  // nothing on screen to keep in step yet
        Build();
        if (!window_) return;
    }
    if (form_.Caption() != caption_) {
        caption_ = form_.Caption();
        SetWindowTextW(window_, erudion::Wide(caption_).c_str());
    }
    if (const DWORD style = Style(); style != layout_.style) {
        constexpr LONG_PTR kTitleBar = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        const LONG_PTR current = GetWindowLongPtrW(window_, GWL_STYLE);
        SetWindowLongPtrW(window_, GWL_STYLE, (current & ~kTitleBar) | LONG_PTR(style));
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        LayOut();
    } else if (form_.ClientWidth() != layout_.width || form_.ClientHeight() != layout_.height) {
        LayOut();
    }
    const bool showing = IsWindowVisible(window_);
    if (form_.Visible() == showing) return;
    if (!form_.Visible()) {
        // The window in front is hidden once the event that hid it is over: a screen shown next
        // is then put up while this one still has the focus, and the focus passes straight to
        // it (a window manager does not hand it to a window that comes up when none has it).
        if (GetActiveWindow() != window_)
            ShowWindow(window_, SW_HIDE);
        else if (!hidePending_)
            hidePending_ = PostMessageW(window_, kHideLater, 0, 0);
        return;
    }
    if (!shownBefore_) CentreOnWorkArea();  // later showings keep the place
    shownBefore_ = true;
    ShowWindow(window_, SW_SHOW);
    backend_.KeepAboveBackdrop(window_);
    SetForegroundWindow(window_);
    if (GetActiveWindow() == window_) RestoreFocus();
}

std::vector<ControlPeer*> FormPeer::TabStops() const {
    std::vector<ControlPeer*> stops;
    for (const auto& control : controls_)
        if (control->TakesFocus()) stops.push_back(control.get());
    std::stable_sort(stops.begin(), stops.end(), [](ControlPeer* a, ControlPeer* b) {
        return a->Control().TabOrder() < b->Control().TabOrder();
    });
    return stops;
}

// The focus back where it was when the window was left, else on the screen's active control.
void FormPeer::RestoreFocus() {
    if (focus_ && IsWindow(focus_) && IsChild(window_, focus_) && IsWindowEnabled(focus_) &&
        IsWindowVisible(focus_)) {
        SetFocus(focus_);
        return;
    }
    if (TControl* first = form_.ActiveControl())
        for (const auto& control : controls_)
            if (&control->Control() == first && control->TakesFocus()) return control->Focus(true);
    const auto stops = TabStops();
    if (!stops.empty()) stops.front()->Focus(true);
}

void FormPeer::MoveFocus(ControlPeer* from, bool backwards) {
    const auto stops = TabStops();
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), from);
    size_t next;
    if (at == stops.end())
        next = backwards ? stops.size() - 1 : 0;
    else if (backwards)
        next = at == stops.begin() ? stops.size() - 1 : size_t(at - stops.begin()) - 1;
    else
        next = (size_t(at - stops.begin()) + 1) % stops.size();
    stops[next]->Focus(true);
}

bool FormPeer::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    ControlPeer* control = ControlOf(message.hwnd);
    if (!control && message.hwnd != window_) return false;
    switch (message.wParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) < 0) return false;
            MoveFocus(control, GetKeyState(VK_SHIFT) < 0);
            return true;
        case VK_RETURN:
            // Enter presses the focused button; in a box it presses the screen's default button,
            // on the screens that have one, and nothing on the others. An open drop-down list
            // takes it to pick its entry.
            if (control && control->ListOpen()) return false;
            if (control && control->GetKind() == Kind::Button) {
                control->Click();
            } else if (TButton* fallback = form_.DefaultButton()) {
                if (ControlPeer* peer = PeerOf(*fallback)) peer->Click();
            }
            return true;
        case VK_ESCAPE:
            // No cancel button either: Esc closes an open drop-down list and nothing else.
            return !(control && control->ListOpen());
        default:
            // The screen's shortcuts: Ctrl+Shift and a function key, wherever the focus is.
            if (message.wParam >= VK_F1 && message.wParam <= VK_F12 &&
                GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) < 0 &&
                GetKeyState(VK_MENU) >= 0)
                return form_.PressShortcut({int(message.wParam - VK_F1) + 1});
            return false;
    }
}

LRESULT FormPeer::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (lParam)
                if (ControlPeer* control = ControlOf(reinterpret_cast<HWND>(lParam)))
                    control->Command(HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            if (ControlPeer* control = ControlOf(reinterpret_cast<HWND>(lParam)))
                return control->Colors(reinterpret_cast<HDC>(wParam));
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(window, focus)) focus_ = focus;
            } else if (!HIWORD(wParam)) {
                RestoreFocus();
            }
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_ACTIVATEAPP:
            // Sent to each of the program's top-level windows when the activation passes to or
            // from another program's window; never between the program's own windows.
            if (TApplication* app = backend_.Application()) app->SetActive(wParam != FALSE);
            return 0;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, BrushOf(form_.Color()));
            return 1;
        }
        case WM_CLOSE:
            // The close box, the system menu, Alt+F4 or the window manager: the screen decides.
            if (TApplication* app = backend_.Application())
                app->Dispatch([this](TObject*) { form_.CloseRequest(); }, &form_);
            return 0;
        case kHideLater:
            hidePending_ = false;
            if (!form_.Visible()) ShowWindow(window, SW_HIDE);
            return 0;
        case WM_SIZE:
            // Minimised (a window manager offers it though the screens ask for no such button):
            // it comes straight back, with any message box it owns, as the screens have no
            // taskbar entry to come back from and a pupil must not lose the quiz.
            if (wParam == SIZE_MINIMIZED && form_.Visible()) PostMessageW(window, kComeBack, 0, 0);
            break;
        case kComeBack:
            if (IsIconic(window) && form_.Visible()) {
                ShowWindow(window, SW_RESTORE);
                EnumThreadWindows(GetCurrentThreadId(), RestoreOwnedWindow, LPARAM(window));
                SetForegroundWindow(GetLastActivePopup(window));
            }
            return 0;
        case WM_PAINT:
            // Painted for the first time: what waits for that runs once the painting is done.
            if (afterFirstPaint_) PostMessageW(window, kFirstPainted, 0, 0);
            break;
        case kFirstPainted:
            if (auto then = std::exchange(afterFirstPaint_, nullptr)) then();
            return 0;
        case WM_QUERYENDSESSION:
            if (owner_ == nullptr && backend_.OnSessionEnding)
                if (TApplication* app = backend_.Application())
                    app->Dispatch([this](TObject*) { backend_.OnSessionEnding(); }, &form_);
            return TRUE;
        case WM_ENDSESSION:
            // Only the main window speaks for the program, and only once.
            if (wParam && owner_ == nullptr && !std::exchange(sessionEnded_, true) &&
                backend_.OnSessionEnd)
                if (TApplication* app = backend_.Application())
                    app->Dispatch([this](TObject*) { backend_.OnSessionEnd(); }, &form_);
            return 0;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            LayOut();
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormPeer::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* peer =
            static_cast<FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(peer));
        peer->window_ = window;
    }
    auto* peer = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return peer ? peer->Handle(window, message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vcl::win32
