#include "ui/win32/Win32Backend.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "media/BuiltInPictures.h"
#include "sys/Utf16.h"
#include "ui/win32/ControlPeers.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Pictures.h"
#include "ui/win32/ScreenWindow.h"

namespace vcl {

namespace win32 {

namespace {

constexpr wchar_t kTimerClass[] = L"ErudionTimers";
constexpr UINT_PTR kTimerId = 1;  // the one window timer of all TTimers
constexpr wchar_t kNoticeClass[] = L"ErudionNotice";

// The notice's layout at 96 dpi: the text's width, the margin round it and the OK button.
constexpr int kNoticeTextWidth = 400;
constexpr int kNoticeMargin = 12;
constexpr int kNoticeButtonWidth = 75;
constexpr int kNoticeButtonHeight = 23;

// A window class of the program's own: the arrow cursor over it, `background` behind it.
bool RegisterWindowClass(const wchar_t* name, WNDPROC proc, HBRUSH background) {
    WNDCLASSEXW windows{};
    windows.cbSize = sizeof windows;
    windows.lpfnWndProc = proc;
    windows.hInstance = GetModuleHandleW(nullptr);
    windows.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windows.hbrBackground = background;
    windows.lpszClassName = name;
    return RegisterClassExW(&windows) != 0;
}

}  // namespace

// A timer of a screen. Its events are counted for each whole interval since its start, on the
// monotonic clock: window timers are coarse (about 16 ms) and each event would otherwise come
// that much late, adding up to seconds an hour; this way the error stays within one event.
// Events that come more than an interval late are not made up. The window timer itself is the
// backend's, one for all (Win32Backend::FireTimers), so timers due at the same moment fire in the
// order they were created, as on every other backend: the clock's before the screens that copy it.
class TimerPeer : public TPeer {
  public:
    using Clock = std::chrono::steady_clock;

    TimerPeer(Win32Backend& backend, TTimer& timer) : backend_(backend), timer_(timer) {
        timer.SetPeer(this);
        StateChanged();
    }

    // Started, stopped or given a new interval: counts afresh from now.
    void StateChanged() override {
        const bool run = timer_.Enabled() && timer_.Interval() > 0;
        if (run == running_ && interval_ == Interval()) return;
        running_ = run;
        interval_ = Interval();
        pending_ = false;
        if (running_) due_ = Clock::now() + interval_;
        backend_.ArmTimers();
    }

    bool Running() const { return running_; }
    Clock::time_point Due() const { return due_; }

    // Notes an event when one is due at `now` and counts on to the next.
    void TakeIfDue(Clock::time_point now) {
        // Window timers may come a little early; more than a few milliseconds is waited out.
        if (!running_ || due_ - now > std::chrono::milliseconds(8)) return;
        due_ += interval_;
        if (due_ <= now) due_ = now + interval_;
        pending_ = true;
    }
    // Runs the handler of an event noted and not yet handled (a handler's message box runs
    // the events of later timers from its own loop; each is handled once).
    void DispatchPending() {
        if (!std::exchange(pending_, false)) return;
        if (TApplication* app = backend_.Application()) app->Dispatch(timer_.OnTimer, &timer_);
    }

  private:
    std::chrono::milliseconds Interval() const {
        return std::chrono::milliseconds(timer_.Interval());
    }

    Win32Backend& backend_;
    TTimer& timer_;
    bool running_ = false;
    bool pending_ = false;
    std::chrono::milliseconds interval_{0};
    Clock::time_point due_{};
};

// The notice (TBackend::ShowNotice): a topmost tool window owned by the main window, as the
// screens are, shown without activation and never activated, not even by a click (a BUTTON
// control would take the focus, which activates its window): its OK button is drawn here and a
// click on it closes the notice, the keyboard staying where it was.
class Notice {
  public:
    explicit Notice(Win32Backend& backend) : backend_(backend) {
        static const bool registered =
            RegisterWindowClass(kNoticeClass, Notice::Proc, GetSysColorBrush(COLOR_BTNFACE));
        (void)registered;
    }
    ~Notice() {
        if (window_) DestroyWindow(window_);
    }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    HWND ShowingWindow() const { return window_ && IsWindowVisible(window_) ? window_ : nullptr; }
    RECT Button() const { return ShowingWindow() ? button_ : RECT{}; }

    // Puts the notice up by `screen` (the screen in front; null: none is): under it if the work
    // area has room there, else over its top, so the answer box stays in view.
    void Show(const std::wstring& title, const std::wstring& text, std::function<void()> closed,
              HWND owner, HWND screen) {
        if (!window_)
            window_ = CreateWindowExW(kExStyle, kNoticeClass, L"", kStyle, 0, 0, 0, 0, owner,
                                      nullptr, GetModuleHandleW(nullptr), this);
        if (!window_) return;
        SetWindowTextW(window_, title.c_str());
        text_ = text;
        closed_ = std::move(closed);
        const int dpi = screen ? WindowDpi(screen) : SystemDpi();
        font_ = backend_.FontFor(TFont{}, dpi);
        const int margin = Scale(kNoticeMargin, dpi);
        RECT textBox{0, 0, Scale(kNoticeTextWidth, dpi), 0};
        if (HDC dc = GetDC(window_)) {
            HGDIOBJ old = SelectObject(dc, font_);
            DrawTextW(dc, text_.c_str(), int(text_.size()), &textBox,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(window_, dc);
        }
        OffsetRect(&textBox, margin, margin);
        textBox_ = textBox;
        const int width = Scale(kNoticeTextWidth, dpi) + 2 * margin;
        const int buttonTop = textBox.bottom + margin;
        button_ = {width - margin - Scale(kNoticeButtonWidth, dpi), buttonTop, width - margin,
                   buttonTop + Scale(kNoticeButtonHeight, dpi)};
        const SIZE outer =
            WindowSizeForClient(width, button_.bottom + margin, kStyle, kExStyle, dpi);
        POINT place{0, 0};
        if (screen) {
            RECT frame{}, client{};
            GetWindowRect(screen, &frame);
            GetClientRect(screen, &client);
            MapWindowPoints(screen, nullptr, reinterpret_cast<POINT*>(&client), 2);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(screen, MONITOR_DEFAULTTONEAREST), &monitor);
            place.x =
                std::max<LONG>(monitor.rcWork.left, (frame.left + frame.right - outer.cx) / 2);
            place.y = frame.bottom + outer.cy <= monitor.rcWork.bottom ? frame.bottom : client.top;
        }
        SetWindowPos(window_, HWND_TOPMOST, place.x, place.y, outer.cx, outer.cy, SWP_NOACTIVATE);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        InvalidateRect(window_, nullptr, TRUE);
    }

  private:
    static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;
    static constexpr DWORD kExStyle = WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
        }
        auto* notice = reinterpret_cast<Notice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!notice) return DefWindowProcW(window, message, wParam, lParam);
        switch (message) {
            case WM_MOUSEACTIVATE:
                return MA_NOACTIVATE;
            case WM_PAINT:
                notice->Paint();
                return 0;
            case WM_LBUTTONDOWN:
                notice->pressed_ = notice->OnButton(lParam);
                if (notice->pressed_) SetCapture(window);
                InvalidateRect(window, &notice->button_, TRUE);
                return 0;
            case WM_LBUTTONUP: {
                const bool click = notice->pressed_ && notice->OnButton(lParam);
                notice->pressed_ = false;
                if (GetCapture() == window) ReleaseCapture();
                InvalidateRect(window, &notice->button_, TRUE);
                if (click) notice->Close();
                return 0;
            }
            case WM_NCDESTROY:
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                notice->window_ = nullptr;
                break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    bool OnButton(LPARAM lParam) const {
        const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        return PtInRect(&button_, at) != FALSE;
    }

    void Paint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        HGDIOBJ old = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT text = textBox_;
        DrawTextW(dc, text_.c_str(), int(text_.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
        RECT button = button_;
        DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
        DrawTextW(dc, L"OK", 2, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        EndPaint(window_, &paint);
    }

    void Close() {
        ShowWindow(window_, SW_HIDE);
        if (auto closed = std::exchange(closed_, nullptr)) closed();
    }

    Win32Backend& backend_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    std::wstring text_;
    RECT textBox_{};
    RECT button_{};
    bool pressed_ = false;
    std::function<void()> closed_;
};

}  // namespace win32

using win32::FormPeer;
using win32::TimerPeer;

Win32Backend::PictureSource Win32Backend::BuiltInPictures() {
    return [](const std::string& name) { return erudion::media::FindPicture(name); };
}

Win32Backend::Win32Backend(PictureSource pictures)
    : pictures_(std::make_unique<win32::WicPictures>(std::move(pictures))) {
    win32::RegisterControlClasses();
    win32::RegisterScreenClass();
    static const bool timerClass = [] {
        WNDCLASSEXW timers{};
        timers.cbSize = sizeof timers;
        timers.lpfnWndProc = Win32Backend::TimerProc;
        timers.hInstance = GetModuleHandleW(nullptr);
        timers.lpszClassName = win32::kTimerClass;
        return RegisterClassExW(&timers) != 0;
    }();
    (void)timerClass;
    timerWindow_ = CreateWindowExW(0, win32::kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(timerWindow_, GWLP_USERDATA, LONG_PTR(this));
}

namespace win32 {

// Exam mode's hold (TBackend::HoldScreen). A topmost backdrop covers the whole virtual screen,
// every monitor and the taskbar; the screen in front is kept topmost above it. A low-level
// keyboard hook, set here and removed with the hold (the system removes it with the process
// too), swallows the keys that switch programs or open the Start menu while a window of this
// program is in front, and turns Ctrl+Shift+F12 into the emergency key. Twice a second, when
// another program's window has come in front, the backdrop and the screen are raised again and
// the screen asked to be in front. Ctrl+Alt+Del and the secure desktop are the system's.
class Hold {
  public:
    Hold(Win32Backend& backend, std::function<void()> emergencyKey)
        : backend_(backend), emergencyKey_(std::move(emergencyKey)) {
        static const bool registered =
            RegisterWindowClass(kBackdropClass, Proc, CreateSolidBrush(kBackdropColour));
        (void)registered;
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        window_ = CreateWindowExW(
            WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBackdropClass, L"", WS_POPUP,
            left, top, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        running_ = this;
        hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyHook, GetModuleHandleW(nullptr), 0);
        SetTimer(window_, kKeepTimer, kKeepInterval, nullptr);
        Keep();
    }
    ~Hold() {
        if (hook_) UnhookWindowsHookEx(hook_);
        running_ = nullptr;
        KillTimer(window_, kKeepTimer);
        // The screens are no longer kept above everything.
        for (const auto& form : backend_.forms_)
            if (HWND screen = form->ShowingWindow())
                SetWindowPos(screen, HWND_NOTOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    HWND Backdrop() const { return window_; }
    bool Hooked() const { return hook_ != nullptr; }

  private:
    static constexpr wchar_t kBackdropClass[] = L"ErudionBackdrop";
    static constexpr COLORREF kBackdropColour = RGB(0x1f, 0x3a, 0x5f);
    static constexpr UINT_PTR kKeepTimer = 1;
    static constexpr UINT kKeepInterval = 500;  // ms
    static constexpr UINT kEmergencyMessage = WM_APP + 1;

    // Whether the window in front is one of this program's.
    static bool OursInFront() {
        DWORD process = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &process);
        return process == GetCurrentProcessId();
    }

    static LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam) {
        Hold* hold = running_;
        if (code == HC_ACTION && hold && OursInFront()) {
            const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
            // Alt as the key says, or as the keyboard stands: Wine leaves LLKHF_ALTDOWN unset.
            const bool alt = (key.flags & LLKHF_ALTDOWN) != 0 || GetAsyncKeyState(VK_MENU) < 0;
            const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
            const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
            if (key.vkCode == VK_F12 && ctrl && shift && !alt) {
                if (down) PostMessageW(hold->window_, kEmergencyMessage, 0, 0);
                return 1;
            }
            const bool taken =
                key.vkCode == VK_LWIN || key.vkCode == VK_RWIN || key.vkCode == VK_APPS ||
                (alt && (key.vkCode == VK_TAB || key.vkCode == VK_ESCAPE || key.vkCode == VK_F4)) ||
                (ctrl && key.vkCode == VK_ESCAPE);
            if (taken) return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* hold = reinterpret_cast<Hold*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (hold && message == WM_TIMER && wParam == kKeepTimer) {
            hold->Keep();
            return 0;
        }
        if (hold && message == kEmergencyMessage) {
            hold->emergencyKey_();
            return 0;
        }
        // A click on the backdrop leaves the screen in front.
        if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void Keep() {
        HWND front = nullptr;
        for (const auto& form : backend_.forms_)
            if (HWND screen = form->ShowingWindow()) front = screen;
        const bool ours = OursInFront();
        if (!ours)
            SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (front) {
            SetWindowPos(front, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | (ours ? SWP_NOACTIVATE : 0));
            if (!ours) SetForegroundWindow(front);
        }
        if (HWND notice = backend_.NoticeWindow())
            SetWindowPos(notice, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    static inline Hold* running_ = nullptr;
    Win32Backend& backend_;
    std::function<void()> emergencyKey_;
    HWND window_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace win32

void Win32Backend::HoldScreen(std::function<void()> emergencyKey) {
    if (!hold_) hold_ = std::make_unique<win32::Hold>(*this, std::move(emergencyKey));
}

void Win32Backend::ReleaseScreen() { hold_.reset(); }

HWND Win32Backend::BackdropWindow() const { return hold_ ? hold_->Backdrop() : nullptr; }

void Win32Backend::KeepAboveBackdrop(HWND window) {
    if (hold_)
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Win32Backend::KeyboardHooked() const { return hold_ && hold_->Hooked(); }
Win32Backend::~Win32Backend() {
    hold_.reset();
    notice_.reset();
    timers_.clear();
    // Owned screens first, the main window last.
    while (!forms_.empty()) forms_.pop_back();
    SetWindowLongPtrW(timerWindow_, GWLP_USERDATA, 0);
    DestroyWindow(timerWindow_);
    for (auto& [key, font] : fonts_) DeleteObject(font);
}

LRESULT CALLBACK Win32Backend::TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (backend && message == WM_TIMER) {
        backend->FireTimers();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Backend::FireTimers() {
    const auto now = TimerPeer::Clock::now();
    for (const auto& timer : timers_) timer->TakeIfDue(now);
    ArmTimers();  // before the handlers, which may open a message box
    for (size_t i = 0; i < timers_.size(); ++i) timers_[i]->DispatchPending();
}

void Win32Backend::ArmTimers() {
    if (!timerWindow_) return;
    std::optional<TimerPeer::Clock::time_point> next;
    for (const auto& timer : timers_)
        if (timer->Running() && (!next || timer->Due() < *next)) next = timer->Due();
    if (!next) {
        KillTimer(timerWindow_, win32::kTimerId);
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - TimerPeer::Clock::now());
    SetTimer(timerWindow_, win32::kTimerId,
             UINT(std::clamp<long long>(wait.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM)),
             nullptr);
}

void Win32Backend::FormCreated(TForm& form) {
    if (!application_) application_ = &form.Application();
    forms_.push_back(
        std::make_unique<FormPeer>(*this, form, forms_.empty() ? nullptr : forms_.front().get()));
    for (const auto& timer : form.Timers())
        timers_.push_back(std::make_unique<TimerPeer>(*this, *timer));
}

bool Win32Backend::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    FormPeer* form = PeerOfWindow(GetAncestor(message.hwnd, GA_ROOT));
    return form && form->PreTranslate(message);
}

void Win32Backend::Run() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Backend::ProcessMessages(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(int(message.wParam));
                return;
            }
            if (PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
    }
}

void Win32Backend::WhileBusy(const std::function<void()>& work) {
    const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    work();
    SetCursor(before);
}

void Win32Backend::Quit() {
    // Ends the main loop and that of every message box still open (each passes it on).
    PostQuitMessage(0);
}

HWND Win32Backend::MessageOwner() const {
    // The window in front: a screen, or a message box already open over it.
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active)) return active;
    for (auto form = forms_.rbegin(); form != forms_.rend(); ++form)
        if (HWND window = (*form)->ShowingWindow()) return window;
    return nullptr;
}

void Win32Backend::ShowMessage(const std::string& title, const std::string& text, bool error) {
    HWND owner = MessageOwner();
    // The message box disables its owner; any other screen showing takes no clicks either.
    std::vector<HWND> disabled;
    for (const auto& form : forms_)
        if (HWND window = form->ShowingWindow();
            window && window != owner && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            disabled.push_back(window);
        }
    UINT style = MB_OK | (error ? MB_ICONERROR : 0);
    // With no screen showing (the stage-4 window closed), the box stands alone and in front.
    if (!owner) style |= MB_TASKMODAL | MB_SETFOREGROUND;
    MessageBoxW(owner, erudion::Wide(text).c_str(), erudion::Wide(title).c_str(), style);
    for (HWND window : disabled) EnableWindow(window, TRUE);
}

void Win32Backend::ShowNotice(const std::string& title, const std::string& text,
                              std::function<void()> closed) {
    HWND front = nullptr;
    for (const auto& form : forms_)
        if (HWND window = form->ShowingWindow()) front = window;
    if (!notice_) notice_ = std::make_unique<win32::Notice>(*this);
    notice_->Show(erudion::Wide(title), erudion::Wide(text), std::move(closed),
                  forms_.empty() ? nullptr : forms_.front()->Window(), front);
}

HWND Win32Backend::NoticeWindow() const { return notice_ ? notice_->ShowingWindow() : nullptr; }

RECT Win32Backend::NoticeButton() const { return notice_ ? notice_->Button() : RECT{}; }

FormPeer* Win32Backend::PeerOf(const TForm& form) const {
    for (const auto& peer : forms_)
        if (&peer->Form() == &form) return peer.get();
    return nullptr;
}

FormPeer* Win32Backend::PeerOfWindow(HWND window) const {
    if (!window) return nullptr;
    for (const auto& peer : forms_)
        if (peer->ShowingWindow() == window) return peer.get();
    return nullptr;
}

HWND Win32Backend::WindowOf(const TForm& form) {
    FormPeer* peer = PeerOf(form);
    return peer ? peer->Window() : nullptr;
}

HWND Win32Backend::WidgetOf(const TControl& control) {
    FormPeer* form = PeerOf(control.Owner());
    if (!form) return nullptr;
    form->Build();
    win32::ControlPeer* peer = form->PeerOf(control);
    return peer ? peer->Window() : nullptr;
}

void Win32Backend::AfterFirstPaint(const TForm& form, std::function<void()> then) {
    if (FormPeer* peer = PeerOf(form)) peer->AfterFirstPaint(std::move(then));
}

RECT Win32Backend::PicturePlacement(const TImage& image) {
    WidgetOf(image);
    FormPeer* form = PeerOf(image.Owner());
    win32::ControlPeer* peer = form ? form->PeerOf(image) : nullptr;
    return peer ? peer->PicturePlacement() : RECT{};
}

HFONT Win32Backend::FontFor(const TFont& font, int dpi) {
    const FontKey key{font.Name, win32::Scale(font.Height, dpi), font.Bold};
    for (const auto& [k, handle] : fonts_)
        if (k == key) return handle;
    // A negative height asks for the character height (the em), as the layout gives it.
    HFONT handle =
        CreateFontW(-key.pixels, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, erudion::Wide(font.Name).c_str());
    fonts_.emplace_back(key, handle);
    return handle;
}

}  // namespace vcl
