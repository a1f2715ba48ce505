#include "platform/win32/Win32Backend.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/Utf16.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/WicPictures.h"

namespace vcl {

namespace win32 {

namespace {

constexpr wchar_t kScreenClass[] = L"ErudionScreen";
constexpr wchar_t kPictureClass[] = L"ErudionPicture";
constexpr wchar_t kTimerClass[] = L"ErudionTimers";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL
constexpr UINT kHideLater = WM_APP + 1;
constexpr UINT kFirstPainted = WM_APP + 2;
constexpr UINT kComeBack = WM_APP + 3;
constexpr UINT_PTR kTimerId = 1;  // the one window timer of all TTimers

// Restores a minimised window of this thread owned by the window in `owner` (a message box).
BOOL CALLBACK RestoreOwnedWindow(HWND window, LPARAM owner) {
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    return TRUE;
}

COLORREF ColorOf(TColor color) {
    switch (color) {
        case TColor::WindowText:
            return GetSysColor(COLOR_WINDOWTEXT);
        case TColor::BtnFace:
            return GetSysColor(COLOR_BTNFACE);
        case TColor::Red:
            return RGB(255, 0, 0);
        case TColor::Blue:
            return RGB(0, 0, 255);
    }
    return 0;
}

HBRUSH BrushOf(TColor color) {
    return color == TColor::BtnFace ? GetSysColorBrush(COLOR_BTNFACE)
                                    : GetSysColorBrush(COLOR_WINDOW);
}

std::wstring WindowText(HWND window) {
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// The place of a picture of w x h in a box of W x H, in the box's pixels at 96 dpi: at its own
// size at the top left, or, with Center, centred ((W - w) div 2, (H - h) div 2) and, with
// Proportional, scaled down (never up) to fit, keeping its proportions.
RECT Placement(const TImage& image, int boxWidth, int boxHeight, int width, int height) {
    if (image.Center()) {
        if (image.Proportional() && (width > boxWidth || height > boxHeight)) {
            const long long fitWidth = 1LL * boxHeight * width / height;
            if (fitWidth <= boxWidth) {
                width = int(fitWidth);
                height = boxHeight;
            } else {
                height = int(1LL * boxWidth * height / width);
                width = boxWidth;
            }
        }
        const int left = (boxWidth - width) / 2, top = (boxHeight - height) / 2;
        return {left, top, left + width, top + height};
    }
    return {0, 0, width, height};
}

constexpr int kListItemHeight = 13;  // a drop-down list's items at 96 dpi

// The height of a line of text in `font`.
int CellHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return int(metrics.tmHeight);
}

enum class Kind { Label, Edit, Button, ComboBox, Image, Other };

Kind KindOf(const TControl& control) {
    if (dynamic_cast<const TLabel*>(&control)) return Kind::Label;
    if (dynamic_cast<const TEdit*>(&control)) return Kind::Edit;
    if (dynamic_cast<const TButton*>(&control)) return Kind::Button;
    if (dynamic_cast<const TComboBox*>(&control)) return Kind::ComboBox;
    if (dynamic_cast<const TImage*>(&control)) return Kind::Image;
    return Kind::Other;
}

}  // namespace

// Keeps one control's window in step with its state object, both ways.
class ControlPeer : public TPeer {
  public:
    ControlPeer(FormPeer& form, TControl& control, HWND parent, int id);
    // The control may be gone by now: touch nothing of it. Its window goes with the screen's.
    ~ControlPeer() override = default;

    TControl& Control() const { return control_; }
    HWND Window() const { return window_; }
    Kind GetKind() const { return kind_; }
    bool Owns(HWND window) const { return window == window_ || IsChild(window_, window); }
    bool TakesFocus() const {
        return control_.TabOrder() >= 0 && IsWindowEnabled(window_) && IsWindowVisible(window_);
    }
    bool ListOpen() const {
        return kind_ == Kind::ComboBox && SendMessageW(window_, CB_GETDROPPEDSTATE, 0, 0);
    }

    void StateChanged() override;
    // A notification from the control's window (WM_COMMAND).
    void Command(int code);
    // WM_CTLCOLOR*: the text colour of the control's font.
    LRESULT Colors(HDC dc) const;
    void Click();
    void Focus(bool selectAll);
    void LayOut();
    void Paint();  // picture boxes
    RECT PicturePlacement() const;
    static LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void SyncText(const std::string& text);
    void FitComboHeight(int height, int droppedHeight);

    FormPeer& form_;
    TControl& control_;
    Kind kind_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    RECT bounds_{};
    size_t itemsShown_ = 0;
    bool updating_ = false;  // the program is setting the text: no user edit to report
};

// A screen's window and the peers of its controls. The window is built when first needed
// (shown, or looked at); until then the screen lives on its state object alone.
class FormPeer : public TPeer {
  public:
    FormPeer(Win32Backend& backend, TForm& form, FormPeer* owner)
        : backend_(backend), form_(form), owner_(owner) {
        form.SetPeer(this);
    }
    // The screens may be gone by now (they belong to the application): touch nothing of them.
    ~FormPeer() override {
        // Detached first: nothing the closing windows report may reach these peers.
        if (window_) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            for (const auto& control : controls_)
                SetWindowLongPtrW(control->Window(), GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    Win32Backend& Backend() const { return backend_; }
    const TForm& Form() const { return form_; }
    int Dpi() const { return dpi_; }
    HWND ShowingWindow() const { return window_ && IsWindowVisible(window_) ? window_ : nullptr; }
    HWND Window() {
        Build();
        return window_;
    }

    ControlPeer* ControlOf(HWND window) const {
        for (const auto& control : controls_)
            if (control->Owns(window)) return control.get();
        return nullptr;
    }
    ControlPeer* PeerOf(const TControl& control) const {
        for (const auto& peer : controls_)
            if (&peer->Control() == &control) return peer.get();
        return nullptr;
    }

    void Build();
    void StateChanged() override;
    void AfterFirstPaint(std::function<void()> then) { afterFirstPaint_ = std::move(then); }
    bool PreTranslate(const MSG& message);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    DWORD Style() const;
    void LayOut();
    void CentreOnWorkArea();
    void RestoreFocus();
    void MoveFocus(ControlPeer* from, bool backwards);
    std::vector<ControlPeer*> TabStops() const;

    Win32Backend& backend_;
    TForm& form_;
    FormPeer* owner_;  // the main window's peer; null for the main window itself
    HWND window_ = nullptr;
    std::vector<std::unique_ptr<ControlPeer>> controls_;
    std::string caption_;
    HWND focus_ = nullptr;  // where the focus was when the window was last deactivated
    int dpi_ = kDesignDpi;
    struct {
        int width = -1, height = -1;
        DWORD style = 0;
    } layout_;  // as last laid out
    bool shownBefore_ = false;
    bool hidePending_ = false;
    std::function<void()> afterFirstPaint_;
    bool sessionEnded_ = false;
};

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

// ---- Controls

ControlPeer::ControlPeer(FormPeer& form, TControl& control, HWND parent, int id)
    : form_(form), control_(control), kind_(KindOf(control)) {
    const DWORD tab = control.TabOrder() >= 0 ? WS_TABSTOP : 0;
    const DWORD child = WS_CHILD | WS_VISIBLE | tab;
    const wchar_t* className = L"STATIC";
    DWORD style = child, exStyle = 0;
    switch (kind_) {
        case Kind::Label:
            style |= SS_NOPREFIX;
            break;
        case Kind::Edit:
            className = L"EDIT";
            style |= ES_AUTOHSCROLL | ES_LEFT;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case Kind::Button:
            className = L"BUTTON";
            style |= BS_PUSHBUTTON | BS_NOTIFY;
            break;
        case Kind::ComboBox:
            className = L"COMBOBOX";
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
            break;
        case Kind::Image:
            className = kPictureClass;
            break;
        case Kind::Other:
            break;
    }
    window_ =
        CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    if (kind_ == Kind::Image) SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
    if (kind_ == Kind::Edit) SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);  // no length limit
    control.SetPeer(this);
}

void ControlPeer::SyncText(const std::string& text) {
    const std::wstring wide = erudion::Wide(text);
    if (WindowText(window_) == wide) return;
    updating_ = true;
    SetWindowTextW(window_, wide.c_str());
    updating_ = false;
}

void ControlPeer::StateChanged() {
    if (auto* label = dynamic_cast<TLabel*>(&control_)) {
        const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
        // A label sized to its text is drawn on one line (a centred one would wrap a word that
        // overhangs by a pixel); centring only matters to one that is not.
        const LONG_PTR align = label->AutoSize()                          ? SS_LEFTNOWORDWRAP
                               : label->Alignment() == TAlignment::Center ? SS_CENTER
                                                                          : SS_LEFT;
        if ((style & SS_TYPEMASK) != align)
            SetWindowLongPtrW(window_, GWL_STYLE, (style & ~LONG_PTR(SS_TYPEMASK)) | align);
        SyncText(label->Caption());
    } else if (auto* edit = dynamic_cast<TEdit*>(&control_)) {
        SyncText(edit->Text());
    } else if (auto* button = dynamic_cast<TButton*>(&control_)) {
        SyncText(button->Caption());
    } else if (auto* box = dynamic_cast<TComboBox*>(&control_)) {
        const auto& items = box->Items();
        for (; itemsShown_ < items.size(); ++itemsShown_)
            SendMessageW(window_, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(erudion::Wide(items[itemsShown_]).c_str()));
        SendMessageW(window_, CB_SETMINVISIBLE, WPARAM(box->DropDownCount()), 0);
        SyncText(box->Text());
    }
    LayOut();
    InvalidateRect(window_, nullptr, TRUE);
}

void ControlPeer::LayOut() {
    const int dpi = form_.Dpi();
    HFONT font = form_.Backend().FontFor(control_.Font(), dpi);
    if (font != font_) {
        font_ = font;
        SendMessageW(window_, WM_SETFONT, WPARAM(font), FALSE);
    }
    const TRect& r = control_.Bounds();
    int width = Scale(r.Width, dpi), height = Scale(r.Height, dpi);
    if (auto* label = dynamic_cast<TLabel*>(&control_); label && label->AutoSize()) {
        // As wide as its text, keeping its left edge; as high as the font's cell unless the
        // design gives more.
        HDC dc = GetDC(window_);
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring text = erudion::Wide(label->Caption());
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(window_, dc);
        width = extent.cx;
        height = std::max(CellHeight(window_, font), height);
    }
    const RECT bounds{Scale(r.Left, dpi), Scale(r.Top, dpi), Scale(r.Left, dpi) + width,
                      Scale(r.Top, dpi) + height};
    if (EqualRect(&bounds, &bounds_)) return;
    bounds_ = bounds;
    if (auto* box = dynamic_cast<TComboBox*>(&control_)) {
        // List items as high as the design's (13 at 96 dpi, Tahoma's cell on Windows) or as the
        // font's cell if that is taller. The window's height is that of the open list too; the
        // closed box is fitted after.
        const int item = std::max(Scale(kListItemHeight, dpi), CellHeight(window_, font));
        SendMessageW(window_, CB_SETITEMHEIGHT, 0, item);
        const int dropped = height + item * box->DropDownCount() + 2;
        SetWindowPos(window_, nullptr, bounds.left, bounds.top, width, dropped,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        FitComboHeight(height, dropped);
        return;
    }
    SetWindowPos(window_, nullptr, bounds.left, bounds.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The closed combo box takes its height from its selection field, which is set so that the box
// stands exactly as high as designed. How the field's height makes the box's differs between
// versions of the control, so the box is measured after each step.
void ControlPeer::FitComboHeight(int height, int droppedHeight) {
    LRESULT field = SendMessageW(window_, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    for (int attempt = 0; attempt < 4 && field != CB_ERR; ++attempt) {
        RECT r;
        GetWindowRect(window_, &r);
        const int off = height - (r.bottom - r.top);
        if (off == 0 || field + off <= 0) return;
        field += off;
        SendMessageW(window_, CB_SETITEMHEIGHT, WPARAM(-1), field);
        SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, droppedHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ControlPeer::Command(int code) {
    TApplication* app = form_.Backend().Application();
    if (!app) return;
    switch (kind_) {
        case Kind::Button:
            if (code == BN_CLICKED) Click();
            // The focused button looks like the one Enter presses, as it is.
            if (code == BN_SETFOCUS || code == BN_KILLFOCUS)
                SendMessageW(window_, BM_SETSTYLE,
                             (code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY,
                             TRUE);
            break;
        case Kind::Edit:
            if (code == EN_CHANGE && !updating_) {
                auto* edit = static_cast<TEdit*>(&control_);
                const std::string text = erudion::Utf8(WindowText(window_));
                app->Dispatch([edit, text](TObject*) { edit->UserEdit(text); }, edit);
            }
            break;
        case Kind::ComboBox: {
            auto* box = static_cast<TComboBox*>(&control_);
            if (code == CBN_EDITCHANGE && !updating_) {
                const std::string text = erudion::Utf8(WindowText(window_));
                app->Dispatch([box, text](TObject*) { box->UserEdit(text); }, box);
            } else if (code == CBN_SELCHANGE) {
                const LRESULT picked = SendMessageW(window_, CB_GETCURSEL, 0, 0);
                if (picked != CB_ERR)
                    app->Dispatch([box, picked](TObject*) { box->UserPick(size_t(picked)); }, box);
            }
            break;
        }
        default:
            break;
    }
}

void ControlPeer::Click() {
    auto* button = dynamic_cast<TButton*>(&control_);
    TApplication* app = form_.Backend().Application();
    if (button && app) app->Dispatch(button->OnClick, button);
}

void ControlPeer::Focus(bool selectAll) {
    SetFocus(window_);
    if (!selectAll) return;
    if (kind_ == Kind::Edit) SendMessageW(window_, EM_SETSEL, 0, -1);
    if (kind_ == Kind::ComboBox) SendMessageW(window_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

LRESULT ControlPeer::Colors(HDC dc) const {
    SetTextColor(dc, ColorOf(control_.Font().Color));
    if (kind_ == Kind::Edit || kind_ == Kind::ComboBox) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return LRESULT(GetSysColorBrush(COLOR_WINDOW));
    }
    SetBkMode(dc, TRANSPARENT);
    return LRESULT(BrushOf(control_.Owner().Color()));
}

RECT ControlPeer::PicturePlacement() const {
    auto* image = dynamic_cast<TImage*>(&control_);
    if (!image || image->Picture().empty()) return {};
    const auto size = form_.Backend().Pictures().NativeSize(image->Picture());
    if (!size) return {};
    const TRect& box = control_.Bounds();
    const RECT at = Placement(*image, box.Width, box.Height, size->cx, size->cy);
    const int dpi = form_.Dpi();
    return {Scale(at.left, dpi), Scale(at.top, dpi), Scale(at.right, dpi), Scale(at.bottom, dpi)};
}

void ControlPeer::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    const RECT at = PicturePlacement();
    HBITMAP bitmap = nullptr;
    if (!IsRectEmpty(&at)) {
        auto* image = static_cast<TImage*>(&control_);
        bitmap = form_.Backend().Pictures().Rendered(image->Picture(), at.right - at.left,
                                                     at.bottom - at.top);
    }
    if (bitmap) {
        // The ground around the picture only: no flicker under it.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, at.left, at.top, at.right, at.bottom);
        FillRect(dc, &client, BrushOf(control_.Owner().Color()));
        RestoreDC(dc, saved);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        FillRect(dc, &client, BrushOf(control_.Owner().Color()));
    }
    EndPaint(window_, &paint);
}

LRESULT CALLBACK ControlPeer::PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = reinterpret_cast<ControlPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (peer && message == WM_PAINT) {
        peer->Paint();
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;  // WM_PAINT fills everything
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- Screens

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
    const SIZE size = WindowSizeForClient(Scale(form_.ClientWidth(), dpi_),
                                          Scale(form_.ClientHeight(), dpi_), Style(), 0, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& control : controls_) control->LayOut();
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
            // Enter presses the focused button; there is no default button, so in a box it
            // presses nothing. An open drop-down list takes it to pick its entry.
            if (control && control->ListOpen()) return false;
            if (control && control->GetKind() == Kind::Button) control->Click();
            return true;
        case VK_ESCAPE:
            // No cancel button either: Esc closes an open drop-down list and nothing else.
            return !(control && control->ListOpen());
        default:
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

namespace {

void RegisterClasses() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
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

        WNDCLASSEXW picture{};
        picture.cbSize = sizeof picture;
        picture.lpfnWndProc = ControlPeer::PictureProc;
        picture.hInstance = instance;
        picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        picture.lpszClassName = kPictureClass;
        RegisterClassExW(&picture);
        return true;
    }();
    (void)registered;
}

}  // namespace

}  // namespace win32

using win32::FormPeer;
using win32::TimerPeer;

Win32Backend::Win32Backend(PictureSource pictures)
    : pictures_(std::make_unique<win32::WicPictures>(std::move(pictures))) {
    win32::RegisterClasses();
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

Win32Backend::~Win32Backend() {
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
