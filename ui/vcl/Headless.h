#pragma once
// A backend with no display, driven by a test as a person would drive the screens: clicks and
// typing reach only visible screens and only while no message is open; time passes in virtual
// seconds, each delivering one event to every running timer in order of creation (and moving the
// backend's time on by a second); messages are recorded and answered by a script that may let
// time pass while they are open. Notices are recorded too; one open leaves the screens as they
// were, and a test closes it as a click on its OK button would.
#include <functional>
#include <string>
#include <vector>

#include "ui/vcl/Vcl.h"

namespace vcl {

class HeadlessBackend : public TBackend {
  public:
    struct Message {
        std::string title;
        std::string text;
        bool error = false;
    };

    // Every message shown so far, in order.
    std::vector<Message> Messages;
    // Runs while a message is open (it may call Tick); the message closes when it returns.
    std::function<void(const Message&)> WhileOpen;

    void FormCreated(TForm& form) override;
    void Run() override { running_ = true; }
    const erudion::MonotonicTime& Time() const override { return time_; }
    void Quit() override { running_ = false; }
    void ShowMessage(const std::string& title, const std::string& text, bool error) override;
    void ShowNotice(const std::string& title, const std::string& text,
                    std::function<void()> closed) override;
    // Records the wait: Busy() is true while `work` runs.
    void WhileBusy(const std::function<void()>& work) override;
    bool Busy() const { return busy_; }

    void HoldScreen(std::function<void()> emergencyKey) override {
        emergencyKey_ = std::move(emergencyKey);
        held_ = true;
    }
    void ReleaseScreen() override { held_ = false; }
    // Exam mode holds the screen (HoldScreen, not yet released).
    bool Held() const { return held_; }
    // Ctrl+Shift+F12: false when the screen is not held (the keys are then the screens' own).
    bool PressEmergencyKey();

    void Attach(TApplication& application) { application_ = &application; }
    bool Running() const { return running_; }

    // False when the click could not reach the button: a message is open, or its screen is
    // hidden, or the program has ended.
    bool Click(TButton& button);
    bool Type(TEdit& edit, const std::string& text);
    bool Type(TComboBox& box, const std::string& text);
    bool Pick(TComboBox& box, size_t index);
    bool RequestClose(TForm& form);
    // Enter pressed in a box: presses its screen's default button, if it has one.
    bool PressEnter(TEdit& edit);
    // Ctrl, Shift and a function key pressed on a screen: false when it could not reach the
    // screen or the screen has no such shortcut.
    bool PressShortcut(TForm& form, TShortcut shortcut);
    // Lets `seconds` virtual seconds pass. Stops early once the program has ended.
    void Tick(int seconds = 1);
    // The program blocked for `seconds` (a long computation, the process stopped): time passes
    // and no event is delivered. A window system then delivers each running timer's late event
    // once (FireTimers), not one per second missed.
    void Stall(int seconds);
    // One event to every running timer, in order of creation, with no time passing.
    void FireTimers();

    // Another program's window takes the focus (false), or a window of the program gets it back
    // (true), at this moment of virtual time: TApplication::SetActive. Whether or not the
    // program still runs.
    void SetActive(bool active) {
        if (application_) application_->SetActive(active);
    }

    std::vector<std::string> MessageTexts() const;

    // Every notice shown so far, in order (title and text; never an error).
    std::vector<Message> Notices;
    std::vector<std::string> NoticeTexts() const;
    // The last notice is still on view.
    bool NoticeOpen() const { return noticeOpen_; }
    // Its OK button clicked: false when no notice is open.
    bool CloseNotice();

  private:
    bool Reachable(const TForm& form) const;

    TApplication* application_ = nullptr;
    std::vector<TTimer*> timers_;
    erudion::ManualTime time_;
    bool running_ = false;
    bool busy_ = false;
    bool noticeOpen_ = false;
    std::function<void()> noticeClosed_;
    bool held_ = false;
    std::function<void()> emergencyKey_;
};

}  // namespace vcl
