#pragma once
// The small window layer the quiz is written against: screens (TForm) with labels, edit boxes,
// buttons, a combo box, a picture box and one-second timers, an application object that owns
// the screens and runs the event loop, the modal information message, and the notice that shows
// without taking the keyboard.
//
// Every object holds its own state as plain values (caption, text, visibility, place, font),
// changed only through setters, each of which tells the object's peer. What puts that state on
// a display, or drives it in a test, is a TBackend: a toolkit backend gives each object a
// native control as its peer; the headless backend (Headless.h) lets a test click, type, tick
// timers and answer messages. This layer does no drawing and knows no toolkit.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/quiz/Clock.h"

namespace vcl {

class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// Asked whether a window may close; leaving canClose true lets it.
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

enum class TColor { WindowText, BtnFace, Red, Blue };
enum class TAlignment { LeftJustify, Center };

struct TFont {
    std::string Name = "Tahoma";
    int Height = 11;  // character height in pixels at 96 dpi
    bool Bold = false;
    TColor Color = TColor::WindowText;
};

struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TRect&) const = default;
};

// Title-bar buttons asked for. A window shows minimise and maximise only with a system menu.
struct TBorderIcons {
    bool SystemMenu = false;
    bool Minimize = false;
    bool Maximize = false;
};

// A function key pressed with Ctrl and Shift held, which a screen may answer wherever its focus
// is: F1 to F12 (`functionKey` 1 to 12).
struct TShortcut {
    int functionKey = 0;
    bool operator==(const TShortcut&) const = default;
};

// Whatever mirrors an object elsewhere (a widget on screen). Told after every change.
class TPeer {
  public:
    virtual ~TPeer() = default;
    virtual void StateChanged() = 0;
};

class TApplication;
class TForm;

class TControl : public TObject {
  public:
    TControl(TForm& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    TForm& Owner() const { return owner_; }
    const std::string& Name() const { return name_; }

    const TRect& Bounds() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    const TFont& Font() const { return font_; }
    void SetFont(TFont font);
    // Place in the keyboard's Tab sequence; -1 for controls that never take the focus.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }

    void SetPeer(TPeer* peer) { peer_ = peer; }

  protected:
    void Changed();

  private:
    TForm& owner_;
    std::string name_;
    TRect bounds_;
    TFont font_;
    int tabOrder_ = -1;
    TPeer* peer_ = nullptr;
};

class TLabel : public TControl {
  public:
    using TControl::TControl;
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // Takes the size of its text, keeping its left edge.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

  private:
    std::string caption_;
    TAlignment alignment_ = TAlignment::LeftJustify;
    bool autoSize_ = true;
};

// A single-line box. Text typed or pasted by the user goes through UserEdit, which turns every
// line break into a space: no value can carry a line break into a results line.
class TEdit : public TControl {
  public:
    using TControl::TControl;
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    void UserEdit(const std::string& text) { SetText(SingleLine(text)); }
    static std::string SingleLine(const std::string& text);
    // Shows every character as a dot (a key, a password); the text itself is kept as typed.
    bool Masked() const { return masked_; }
    void SetMasked(bool masked);

  private:
    std::string text_;
    bool masked_ = false;
};

class TButton : public TControl {
  public:
    using TControl::TControl;
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // The screen's default button: Enter pressed in a box of its screen presses it (elsewhere
    // Enter presses only a focused button).
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    TNotifyEvent OnClick;

  private:
    std::string caption_;
    bool default_ = false;
};

// An editable drop-down: its text is typed freely or taken from a list item.
class TComboBox : public TControl {
  public:
    using TControl::TControl;
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    void UserEdit(const std::string& text) { SetText(TEdit::SingleLine(text)); }
    void UserPick(size_t index);
    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item);
    // How many items the open list shows before it scrolls.
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int count);

  private:
    std::string text_;
    std::vector<std::string> items_;
    int dropDownCount_ = 8;
};

// A picture box. The picture is named, not held: the backend knows where pictures come from.
// Center and Proportional: drawn centred, never enlarged, scaled down to fit if larger.
class TImage : public TControl {
  public:
    using TControl::TControl;
    const std::string& Picture() const { return picture_; }
    void SetPicture(std::string picture);
    bool Center() const { return center_; }
    void SetCenter(bool center);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool proportional);

  private:
    std::string picture_;
    bool center_ = false;
    bool proportional_ = false;
};

// Fires OnTimer every Interval milliseconds while enabled, from the screen's creation on.
class TTimer : public TObject {
  public:
    explicit TTimer(TForm& owner) : owner_(owner) {}
    TForm& Owner() const { return owner_; }
    int Interval() const { return interval_; }  // milliseconds
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer;

    void SetPeer(TPeer* peer) { peer_ = peer; }

  private:
    void Changed();

    TForm& owner_;
    int interval_ = 1000;
    bool enabled_ = true;
    TPeer* peer_ = nullptr;
};

class TForm : public TObject {
  public:
    TForm(TApplication& application, std::string name);
    ~TForm() override;
    TApplication& Application() const { return application_; }
    const std::string& Name() const { return name_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    const TBorderIcons& BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // The screen's own font, which its controls start from.
    const TFont& Font() const { return font_; }
    void SetFont(TFont font);

    bool Visible() const { return visible_; }
    // Shows a hidden screen; OnShow runs first, so the screen appears already up to date.
    void Show();
    void Hide();
    // The main window's close ends the event loop; any other screen's close hides it.
    void Close();
    // A close request from the window system (close box, system menu, keyboard): honoured
    // only where the window offers a system menu and OnCloseQuery agrees, ignored elsewhere.
    void CloseRequest();
    // Asked by close requests from the window system only: Close() itself always closes.
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShow;

    // The screen answers `shortcut` with `handler` (run through TApplication::Dispatch).
    void AddShortcut(TShortcut shortcut, TNotifyEvent handler);
    const std::vector<std::pair<TShortcut, TNotifyEvent>>& Shortcuts() const { return shortcuts_; }
    // The window system's word that `shortcut` was pressed on this screen while it was showing:
    // its handler runs; false when the screen has none for it (the key goes on as any other).
    bool PressShortcut(TShortcut shortcut);

    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    const std::vector<std::unique_ptr<TTimer>>& Timers() const { return timers_; }
    // The control that takes the focus when the screen is first shown: the one given to
    // SetActiveControl, else the first in Tab order.
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* control) { activeControl_ = control; }
    TControl* FirstInTabOrder() const;
    // The button that Enter in a box presses; none on most screens.
    TButton* DefaultButton() const;
    void SetPeer(TPeer* peer) { peer_ = peer; }

  protected:
    template <class C>
    C* Add(std::string name) {
        auto control = std::make_unique<C>(*this, std::move(name));
        C* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }
    TTimer* AddTimer();

  private:
    void Changed();

    TApplication& application_;
    std::string name_;
    std::string caption_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TBorderIcons borderIcons_;
    TColor color_ = TColor::BtnFace;
    TFont font_;
    bool visible_ = false;
    TControl* activeControl_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<std::unique_ptr<TTimer>> timers_;
    std::vector<std::pair<TShortcut, TNotifyEvent>> shortcuts_;
    TPeer* peer_ = nullptr;
};

// What the application needs of a toolkit, or of a test standing in for one.
class TBackend {
  public:
    virtual ~TBackend() = default;
    // A screen has been built (hidden), with its controls and timers; its timers start now.
    virtual void FormCreated(TForm& form) = 0;
    // Delivers events until Quit; returns at once when the backend is driven from outside.
    virtual void Run() = 0;
    virtual void Quit() = 0;
    // A modal message with one OK button; returns when it is closed. Timer events go on
    // being delivered meanwhile; clicks on the screens are not.
    virtual void ShowMessage(const std::string& title, const std::string& text, bool error) = 0;
    // A notice: a message in a small window of its own in front of the screens that neither
    // takes the keyboard nor the focus, so typing goes on into the box it was going to. Returns
    // at once; the notice stays until its OK button is clicked (then `closed` runs) and leaves
    // every screen as it was. A notice shown while another is open takes its place.
    virtual void ShowNotice(const std::string& title, const std::string& text,
                            std::function<void()> closed) = 0;
    // A hidden screen is likely to be shown soon: its window may be built now, so that showing
    // it costs no more than putting it up. Nothing changes for the program.
    virtual void Prepare(TForm&) {}
    // Exam mode: the screens held in front of a backdrop that covers every monitor whole, above
    // every other program's windows; the keys that switch programs or open the system's menus
    // taken while the program is in front; the backdrop and the screen raised again within a
    // second when another window comes over them. Ctrl+Shift+F12 calls `emergencyKey`. Held
    // until ReleaseScreen or the program's end, and not a moment longer (nothing outlives the
    // process). What the system will not let a program take is left to it. A backend that can
    // hold nothing does nothing.
    virtual void HoldScreen(std::function<void()> emergencyKey) { (void)emergencyKey; }
    virtual void ReleaseScreen() {}
    // Runs `work`, which waits for something the program cannot go on without, under the busy
    // cursor over the program's windows; nothing is delivered meanwhile (clicks and keys wait
    // for the program, as they do while any handler runs).
    virtual void WhileBusy(const std::function<void()>& work) { work(); }
    // The time the program's clock is read from: the system's steady clock, but for a backend
    // whose time is virtual.
    virtual const erudion::MonotonicTime& Time() const { return erudion::SteadyTime(); }
};

class TApplication {
  public:
    // programName: the executable's file name, the default title of messages.
    TApplication(TBackend& backend, std::string programName);
    ~TApplication();

    // The title of messages; empty (the default): the program name.
    void SetTitle(std::string title) { title_ = std::move(title); }

    template <class F, class... Args>
    F* CreateForm(Args&&... args) {
        auto form = std::make_unique<F>(*this, std::forward<Args>(args)...);
        F* raw = form.get();
        forms_.push_back(std::move(form));
        backend_.FormCreated(*raw);
        return raw;
    }
    // In the order of creation; the first is the main window.
    std::vector<TForm*> Forms() const;
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main window, then lets the backend deliver events until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // See TBackend::Prepare.
    void Prepare(TForm& form) { backend_.Prepare(form); }
    // Exam mode (TBackend::HoldScreen): `emergencyKey` runs through Dispatch at Ctrl+Shift+F12.
    void HoldScreen(TNotifyEvent emergencyKey);
    void ReleaseScreen();
    bool ScreenHeld() const { return screenHeld_; }
    // See TBackend::Time.
    const erudion::MonotonicTime& Time() const { return backend_.Time(); }
    // See TBackend::WhileBusy.
    void WhileBusy(const std::function<void()>& work) { backend_.WhileBusy(work); }

    // The modal information message, titled with the program name.
    void ShowMessage(const std::string& text);
    bool ModalOpen() const { return modalDepth_ > 0; }
    // What the program says of itself, not in answer to the user (the run's records failing while
    // the team types): the notice (TBackend::ShowNotice), titled as messages are. `closed` runs
    // through Dispatch once its OK button has been clicked.
    void ShowNotice(const std::string& text, TNotifyEvent closed = {});

    // Whether a window of the program is the active one, as the backend last said (SetActive);
    // true until it says otherwise.
    bool Active() const { return active_; }
    // The backend's word that a window of the program has become the active one (true), or
    // that none is any more (false: another program's window, the desktop, a locked screen),
    // at `at` on Time() (a backend that makes sure of a loss before it tells of it gives the
    // moment it began); without `at`, now. OnActivate or OnDeactivate runs through Dispatch,
    // once for each change; going from one of the program's windows to another (a screen to the
    // next, a message) is no change.
    void SetActive(bool active, std::chrono::milliseconds at);
    void SetActive(bool active) { SetActive(active, Time().Now()); }
    // When the last change told by SetActive happened, on Time().
    std::chrono::milliseconds ActiveChangedAt() const { return activeChangedAt_; }
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Runs an event handler. A failure that leaves it is shown in the default error report
    // (its text and a full stop) and goes no further: nothing crosses into the toolkit.
    void Dispatch(const TNotifyEvent& handler, TObject* sender);
    std::string MessageTitle() const { return title_.empty() ? programName_ : title_; }

  private:
    void ShowModal(const std::string& text, bool error);

    TBackend& backend_;
    std::string programName_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
    int modalDepth_ = 0;
    bool active_ = true;
    std::chrono::milliseconds activeChangedAt_{0};
    bool screenHeld_ = false;
};

}  // namespace vcl
