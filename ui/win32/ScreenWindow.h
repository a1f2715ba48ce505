#pragma once
// A screen's top-level window and the peers of its controls. The main window has the taskbar
// button; every other screen's window is owned by it and has none. The first showing centres the
// window on the work area; later showings keep its place. A minimised window comes straight back.
// Close requests go to the screen, which decides. The keyboard is handled here, not by the dialog
// manager: Tab and Shift+Tab go round the tab order, Enter presses a focused button and nothing
// else, Esc presses nothing. A screen whose window, frame and all, would not fit the work area at
// the window's dpi is laid out at a lower one, the largest at which it fits (controls, fonts and
// picture together); one that fits is laid out at the window's. Knows nothing of timers.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/vcl/Vcl.h"
#include "ui/win32/ControlPeers.h"
#include "ui/win32/Dpi.h"

namespace vcl {

class Win32Backend;

namespace win32 {

// Registers the screens' window class (with the program's icon), once.
void RegisterScreenClass();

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
    // The dpi the controls are laid out at (the window's, or less where it would not fit).
    int Dpi() const { return layoutDpi_; }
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
    int FittingDpi() const;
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
    HWND focus_ = nullptr;        // where the focus was when the window was last deactivated
    int dpi_ = kDesignDpi;        // the window's: its frame is drawn at it
    int layoutDpi_ = kDesignDpi;  // its client area's (FittingDpi)
    struct {
        int width = -1, height = -1;
        DWORD style = 0;
    } layout_;  // as last laid out
    bool shownBefore_ = false;
    bool hidePending_ = false;
    std::function<void()> afterFirstPaint_;
    bool sessionEnded_ = false;
};

}  // namespace win32

}  // namespace vcl
