/*
 * Gives each control a native child window and carries the user's input back to it. StateChanged
 * pushes texts, list items and label styles to the window and then lays it out in scaled pixels;
 * Command turns notification codes into UserEdit, UserPick or OnClick calls run through
 * TApplication::Dispatch. The updating_ flag keeps the two directions apart, so text written by
 * the program is not taken for typing. Pictures use a window class of their own, so
 * RegisterControlClasses must run before a peer for an image is created.
 */
#include "ui/win32/ControlPeers.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "sys/Utf16.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Pictures.h"
#include "ui/win32/ScreenWindow.h"
#include "ui/win32/Win32Backend.h"

namespace vcl::win32 {

namespace {

constexpr wchar_t kPictureClass[] = L"ErudionPicture";

// The buffer has one extra character for the terminating null. The length asked for first may be
// larger than the real one, so the string is cut to the count actually copied.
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
            // The width the picture would have at the box's full height. A 400 x 100 picture in a
            // 100 x 50 box gives 200, too wide, so the width becomes 100 and the height 100 * 100
            // / 400 = 25. The products are taken in 64 bits so that large sizes do not overflow.
            const long long fitWidth = 1LL * boxHeight * width / height;
            if (fitWidth <= boxWidth) {
                width = int(fitWidth);
                height = boxHeight;
            } else {
                height = int(1LL * boxWidth * height / width);
                width = boxWidth;
            }
        }
        // Without Proportional a larger picture gets negative offsets and is cropped on both
        // sides: 120 wide in a box of 100 starts at -10.
        const int left = (boxWidth - width) / 2, top = (boxHeight - height) / 2;
        return {left, top, left + width, top + height};
    }
    return {0, 0, width, height};
}

constexpr int kListItemHeight = 13;  // a drop-down list's items at 96 dpi

// The height of a line of text in `font`.
int CellHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    // A window's device context does not carry the font set with WM_SETFONT, so the font is
    // selected here, and the old one put back before the context is released.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return int(metrics.tmHeight);
}

// None of these classes derives from another, so the order of the tests does not matter.
Kind KindOf(const TControl& control) {
    if (dynamic_cast<const TLabel*>(&control)) return Kind::Label;
    if (dynamic_cast<const TEdit*>(&control)) return Kind::Edit;
    if (dynamic_cast<const TButton*>(&control)) return Kind::Button;
    if (dynamic_cast<const TComboBox*>(&control)) return Kind::ComboBox;
    if (dynamic_cast<const TImage*>(&control)) return Kind::Image;
    return Kind::Other;
}

}  // namespace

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

// Any colour but BtnFace gives the window brush, Red and Blue included. System colour brushes
// belong to the system and must not be deleted by callers.
HBRUSH BrushOf(TColor color) {
    return color == TColor::BtnFace ? GetSysColorBrush(COLOR_BTNFACE)
                                    : GetSysColorBrush(COLOR_WINDOW);
}

void RegisterControlClasses() {
    // The static initialiser runs on the first call only, so calling this again is harmless and
    // the class is not registered twice.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW picture{};
        picture.cbSize = sizeof picture;
        picture.lpfnWndProc = ControlPeer::PictureProc;
        picture.hInstance = GetModuleHandleW(nullptr);
        picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        picture.lpszClassName = kPictureClass;
        RegisterClassExW(&picture);
        return true;
    }();
    (void)registered;
}

// The tab stop, the password style and the initial default-button style are taken from the control
// as it stands now. StateChanged does not update them, so they should be set before the peer is
// built.
ControlPeer::ControlPeer(FormPeer& form, TControl& control, HWND parent, int id)
    : form_(form), control_(control), kind_(KindOf(control)) {
    const DWORD tab = control.TabOrder() >= 0 ? WS_TABSTOP : 0;
    const DWORD child = WS_CHILD | WS_VISIBLE | tab;
    const wchar_t* className = L"STATIC";
    DWORD style = child, exStyle = 0;
    switch (kind_) {
        case Kind::Label:
            // Without this an ampersand in a caption would be taken as a mnemonic prefix and not
            // shown.
            style |= SS_NOPREFIX;
            break;
        case Kind::Edit:
            className = L"EDIT";
            style |= ES_AUTOHSCROLL | ES_LEFT;
            if (static_cast<const TEdit&>(control).Masked()) style |= ES_PASSWORD;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case Kind::Button:
            className = L"BUTTON";
            // BS_NOTIFY makes the button send BN_SETFOCUS and BN_KILLFOCUS, which Command needs.
            style |= (static_cast<const TButton&>(control).Default() ? BS_DEFPUSHBUTTON
                                                                     : BS_PUSHBUTTON) |
                     BS_NOTIFY;
            break;
        case Kind::ComboBox:
            className = L"COMBOBOX";
            // The list is not sorted by the control, so a native item index is also the index in
            // Items(), as UserPick expects.
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
            break;
        case Kind::Image:
            className = kPictureClass;
            break;
        case Kind::Other:
            break;
    }
    // Created empty and with no size; StateChanged supplies the text and LayOut the place. For a
    // child window the menu argument carries the control's id.
    window_ =
        CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    // Set only once the window exists, so PictureProc finds no peer for the messages sent during
    // creation and leaves them to the default procedure.
    if (kind_ == Kind::Image) SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
    if (kind_ == Kind::Edit) SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);  // no length limit
    control.SetPeer(this);
}

// Typing comes back here through UserEdit, SetText and StateChanged. The text is then normally
// equal and the window is left alone, as rewriting it would move the caret to the start. Only a
// text that differs is written, with updating_ set because an edit box answers SetWindowTextW with
// EN_CHANGE.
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
        // Only the type bits are replaced; the rest of the style, such as SS_NOPREFIX and
        // WS_VISIBLE, is kept.
        if ((style & SS_TYPEMASK) != align)
            SetWindowLongPtrW(window_, GWL_STYLE, (style & ~LONG_PTR(SS_TYPEMASK)) | align);
        SyncText(label->Caption());
    } else if (auto* edit = dynamic_cast<TEdit*>(&control_)) {
        SyncText(edit->Text());
    } else if (auto* button = dynamic_cast<TButton*>(&control_)) {
        SyncText(button->Caption());
    } else if (auto* box = dynamic_cast<TComboBox*>(&control_)) {
        const auto& items = box->Items();
        // Sends only the items added since the last call: with 3 shown and 5 in the list, those at
        // 3 and 4. This relies on items never being removed or reordered.
        for (; itemsShown_ < items.size(); ++itemsShown_)
            SendMessageW(window_, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(erudion::Wide(items[itemsShown_]).c_str()));
        SendMessageW(window_, CB_SETMINVISIBLE, WPARAM(box->DropDownCount()), 0);
        SyncText(box->Text());
    }
    // Comes after the text and style, since a combo box needs its items and a label its caption
    // before anything is redrawn.
    LayOut();
    // LayOut returns early when the bounds are the same, so a change of colour or picture alone is
    // repainted only because of this.
    InvalidateRect(window_, nullptr, TRUE);
}

void ControlPeer::LayOut() {
    const int dpi = form_.Dpi();
    HFONT font = form_.Backend().FontFor(control_.Font(), dpi);
    // The font depends on the resolution as well as on the control, so a change of either ends up
    // here. No redraw is asked for with the message.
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
    // Most changes, such as each typed character, leave the bounds alone; stopping here spares the
    // move and, for a combo box, the repeated measuring.
    if (EqualRect(&bounds, &bounds_)) return;
    bounds_ = bounds;
    if (auto* box = dynamic_cast<TComboBox*>(&control_)) {
        // List items as high as the design's (13 at 96 dpi, Tahoma's cell on Windows) or as the
        // font's cell if that is taller. The window's height is that of the open list too; the
        // closed box is fitted after.
        const int item = std::max(Scale(kListItemHeight, dpi), CellHeight(window_, font));
        SendMessageW(window_, CB_SETITEMHEIGHT, 0, item);
        // With a height of 21, items of 13 and a count of 8 this is 21 + 104 + 2 = 127.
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
    // An index of -1 means the selection field rather than the list items.
    LRESULT field = SendMessageW(window_, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    // Bounded, so a control that never settles on the height asked for cannot keep this looping.
    for (int attempt = 0; attempt < 4 && field != CB_ERR; ++attempt) {
        RECT r;
        GetWindowRect(window_, &r);
        // If 21 is wanted and 24 is measured, off is -3 and a field of 18 becomes 15. The loop
        // ends when the heights agree or when the field would shrink to nothing.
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
            // The focused button looks like the one Enter presses, as it is; so does the
            // screen's default button when no other has the focus.
            if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
                SendMessageW(window_, BM_SETSTYLE,
                             (code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY,
                             TRUE);
                // When the focus goes from one ordinary button to another, the loss first gives
                // the default button its look back, and the gain then takes it away again, so only
                // the newly focused one is marked.
                if (TButton* fallback = control_.Owner().DefaultButton();
                    fallback && fallback != &control_)
                    if (ControlPeer* peer = form_.PeerOf(*fallback))
                        SendMessageW(
                            peer->Window(), BM_SETSTYLE,
                            (code == BN_SETFOCUS ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | BS_NOTIFY,
                            TRUE);
            }
            break;
        case Kind::Edit:
            if (code == EN_CHANGE && !updating_) {
                auto* edit = static_cast<TEdit*>(&control_);
                // Read before Dispatch and captured by value, so the handler works on the text as
                // it was at the notification.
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
                // The box's own text still holds the old value at this notification, so the
                // selected index is asked for instead.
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

// Does nothing for a control that is not a button. An OnClick that was never set is ignored by
// Dispatch.
void ControlPeer::Click() {
    auto* button = dynamic_cast<TButton*>(&control_);
    TApplication* app = form_.Backend().Application();
    if (button && app) app->Dispatch(button->OnClick, button);
}

void ControlPeer::Focus(bool selectAll) {
    SetFocus(window_);
    if (!selectAll) return;
    // The range 0 to -1 selects the whole text. The combo box message takes the same range packed
    // into its last argument.
    if (kind_ == Kind::Edit) SendMessageW(window_, EM_SETSEL, 0, -1);
    if (kind_ == Kind::ComboBox) SendMessageW(window_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// Sets up the device context and returns a brush in the form in which WM_CTLCOLOR messages are
// answered. Boxes for typing use the window colours; other controls draw their text transparently
// over the screen's own colour.
LRESULT ControlPeer::Colors(HDC dc) const {
    SetTextColor(dc, ColorOf(control_.Font().Color));
    if (kind_ == Kind::Edit || kind_ == Kind::ComboBox) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return LRESULT(GetSysColorBrush(COLOR_WINDOW));
    }
    SetBkMode(dc, TRANSPARENT);
    return LRESULT(BrushOf(control_.Owner().Color()));
}

// Returns an empty rectangle when the control is not an image, names no picture or names one whose
// size is not known; Paint then fills the ground only.
RECT ControlPeer::PicturePlacement() const {
    auto* image = dynamic_cast<TImage*>(&control_);
    if (!image || image->Picture().empty()) return {};
    const auto size = form_.Backend().Pictures().NativeSize(image->Picture());
    if (!size) return {};
    const TRect& box = control_.Bounds();
    // Worked out in design units, then scaled edge by edge; Paint takes the width and height from
    // the scaled edges.
    const RECT at = Placement(*image, box.Width, box.Height, size->cx, size->cy);
    const int dpi = form_.Dpi();
    return {Scale(at.left, dpi), Scale(at.top, dpi), Scale(at.right, dpi), Scale(at.bottom, dpi)};
}

void ControlPeer::Paint() {
    PAINTSTRUCT paint;
    // BeginPaint also validates the window's dirty region; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    const RECT at = PicturePlacement();
    HBITMAP bitmap = nullptr;
    if (!IsRectEmpty(&at)) {
        auto* image = static_cast<TImage*>(&control_);
        // Asked for at the exact size of the target, so the copy below needs no stretching.
        bitmap = form_.Backend().Pictures().Rendered(image->Picture(), at.right - at.left,
                                                     at.bottom - at.top);
    }
    if (bitmap) {
        // The ground around the picture only: no flicker under it.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, at.left, at.top, at.right, at.bottom);
        FillRect(dc, &client, BrushOf(control_.Owner().Color()));
        // Lifts the exclusion again; otherwise the picture itself would be clipped away.
        RestoreDC(dc, saved);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, memory, 0, 0, SRCCOPY);
        // The bitmap is taken out before the context is deleted, since it can be selected into
        // only one context at a time and is used again by later paints.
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

}  // namespace vcl::win32
