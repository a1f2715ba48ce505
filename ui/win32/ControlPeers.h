#pragma once
// The windows of a screen's controls. Each control has its peer: a standard EDIT, BUTTON,
// STATIC or editable COMBOBOX, or for a picture box a small window of our own that draws the
// picture, mirroring the control both ways (what the user types or clicks reaches the control;
// whatever the program sets, through any setter, reaches the window). Knows nothing of timers;
// the keyboard's way round a screen is the screen's (ScreenWindow.h).
#include <windows.h>

#include <string>

#include "ui/vcl/Vcl.h"

namespace vcl::win32 {

class FormPeer;

// The look that screens and controls share.
COLORREF ColorOf(TColor color);
HBRUSH BrushOf(TColor color);

enum class Kind { Label, Edit, Button, ComboBox, Image, Other };

// Registers the common controls and the picture box's window class, once.
void RegisterControlClasses();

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

}  // namespace vcl::win32
