#pragma once
// Puts the window layer on screen with the Windows API alone. Every screen is a top-level window
// owned by the main window's (so only the main window has a taskbar button); every control is a
// standard EDIT, BUTTON, STATIC or editable COMBOBOX, and a picture box a small window of our
// own that draws the picture decoded by the Windows Imaging Component. Windows mirror their
// state objects both ways: what is typed reaches the object, what the program sets reaches the
// window. Layouts are given at 96 dpi and scaled to each window's dpi.
//
// The backend keeps the screens' windows (ScreenWindow.h: built when first needed, with the
// keyboard's way round them), the timers, the message boxes and the fonts; the controls' windows
// are their peers' (ControlPeers.h). Timers share one window timer re-armed against a monotonic
// clock, so they keep time over the hour, go on firing inside message boxes, and fire in the
// order of creation when due together. Messages are MessageBoxW; a notice is a small topmost
// window of our own that is never activated, so the keyboard stays with the screen. Handlers run
// through TApplication::Dispatch, so no exception ever reaches a window procedure.
#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/vcl/Vcl.h"

namespace vcl {

namespace win32 {
class WicPictures;
class FormPeer;
class TimerPeer;
class Notice;
class Hold;
}  // namespace win32

class Win32Backend : public TBackend {
  public:
    // pictures: the encoded bytes of a TImage's Picture name (empty: no picture).
    using PictureSource = std::function<std::span<const unsigned char>(const std::string& name)>;

    // The pictures built into the program, for the constructor.
    static PictureSource BuiltInPictures();

    explicit Win32Backend(PictureSource pictures);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    // The application the screens belong to (learnt from the first screen too).
    void Attach(TApplication& application) { application_ = &application; }
    TApplication* Application() const { return application_; }

    void FormCreated(TForm& form) override;
    void Run() override;
    void Quit() override;
    void ShowMessage(const std::string& title, const std::string& text, bool error) override;
    void ShowNotice(const std::string& title, const std::string& text,
                    std::function<void()> closed) override;
    // The notice's window while it is showing (tests look at it), and where its OK button is, in
    // its client pixels; null and empty when no notice is showing.
    HWND NoticeWindow() const;
    RECT NoticeButton() const;
    void Prepare(TForm& form) override { WindowOf(form); }
    void HoldScreen(std::function<void()> emergencyKey) override;
    void ReleaseScreen() override;
    // Exam mode's backdrop and whether its keyboard hook is set, while the screen is held
    // (tests look at them); null and false otherwise.
    HWND BackdropWindow() const;
    bool KeyboardHooked() const;
    // Under the wait cursor: no message is handled meanwhile, so nothing puts the arrow back.
    void WhileBusy(const std::function<void()>& work) override;

    // Handles the keys this layer takes over (Tab, Enter, Esc on the screens); true when the
    // message was used up. Every message loop that serves the screens calls it first.
    bool PreTranslate(const MSG& message);
    // Delivers messages as the event loop does for `milliseconds` (tests wait with it). A quit
    // request met meanwhile is left in the queue.
    void ProcessMessages(int milliseconds);

    // The window showing a screen, built if it is not yet (tests look at it).
    HWND WindowOf(const TForm& form);
    HWND WidgetOf(const TControl& control);
    // Where a picture box draws its picture, in the box's client pixels; empty when none.
    RECT PicturePlacement(const TImage& image);

    // Runs `then` once, on the event loop, after the screen's window has first been painted.
    void AfterFirstPaint(const TForm& form, std::function<void()> then);
    // The desktop session ends (log-off, shutdown, restart), as the main window hears it:
    // first asked (the program may bring what it keeps up to date; it never refuses), then
    // told, after which Windows ends the process. Each runs through TApplication::Dispatch.
    std::function<void()> OnSessionEnding;
    std::function<void()> OnSessionEnd;

    win32::WicPictures& Pictures() { return *pictures_; }
    HFONT FontFor(const TFont& font, int dpi);

  private:
    friend class win32::FormPeer;
    friend class win32::TimerPeer;
    friend class win32::Notice;
    friend class win32::Hold;
    static LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Handles every timer due now, in the order of creation, after setting the window timer
    // for the next one due (ArmTimers).
    void FireTimers();
    void ArmTimers();
    win32::FormPeer* PeerOf(const TForm& form) const;
    win32::FormPeer* PeerOfWindow(HWND window) const;
    HWND MessageOwner() const;
    // A screen just shown, above exam mode's backdrop while the screen is held.
    void KeepAboveBackdrop(HWND window);

    TApplication* application_ = nullptr;
    std::unique_ptr<win32::WicPictures> pictures_;
    HWND timerWindow_ = nullptr;
    std::vector<std::unique_ptr<win32::TimerPeer>> timers_;
    // In the order of creation; the first is the main window, which owns the others' windows.
    std::vector<std::unique_ptr<win32::FormPeer>> forms_;
    std::unique_ptr<win32::Notice> notice_;
    std::unique_ptr<win32::Hold> hold_;  // exam mode's, while the screen is held
    struct FontKey {
        std::string name;
        int pixels;
        bool bold;
        bool operator==(const FontKey&) const = default;
    };
    std::vector<std::pair<FontKey, HFONT>> fonts_;
};

}  // namespace vcl
