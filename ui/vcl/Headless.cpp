/*
 * Stands in for a window system: simulated input passes the Reachable test and then goes to the
 * control or through the application's Dispatch, while Tick moves virtual time and fires the
 * timers. Attach and Run must come first, or input is refused and Tick does nothing. Messages and
 * notices are kept in lists instead of being drawn.
 */
#include "ui/vcl/Headless.h"

#include <utility>

namespace vcl {

void HeadlessBackend::FormCreated(TForm& form) {
    // Only timers the form already has at this call are collected, and their order here is the
    // order they fire in. The pointers are not owned, so the forms must outlive the ticking.
    for (const auto& timer : form.Timers()) timers_.push_back(timer.get());
}

void HeadlessBackend::ShowMessage(const std::string& title, const std::string& text, bool error) {
    // The script gets its own copy: messages shown inside it grow the list under it.
    const Message message{title, text, error};
    // Recorded before the script runs, so a script that reads Messages finds the open one last.
    Messages.push_back(message);
    if (WhileOpen) WhileOpen(message);
}

void HeadlessBackend::WhileBusy(const std::function<void()>& work) {
    busy_ = true;
    work();
    busy_ = false;
}

void HeadlessBackend::ShowNotice(const std::string& title, const std::string& text,
                                 std::function<void()> closed) {
    Notices.push_back({title, text, false});
    noticeOpen_ = true;
    noticeClosed_ = std::move(closed);
}

bool HeadlessBackend::CloseNotice() {
    if (!noticeOpen_) return false;
    noticeOpen_ = false;
    // The callback is taken out and the notice marked closed before the call, so a callback that
    // shows another notice does not have the new one wiped afterwards.
    if (auto closed = std::exchange(noticeClosed_, nullptr)) closed();
    return true;
}

bool HeadlessBackend::PressEmergencyKey() {
    // Reachable is not asked here: the key works even while a message is open.
    if (!held_ || !running_ || (application_ && application_->Terminated())) return false;
    emergencyKey_();
    return true;
}

bool HeadlessBackend::Reachable(const TForm& form) const {
    return application_ && running_ && !application_->Terminated() && !application_->ModalOpen() &&
           form.Visible();
}

bool HeadlessBackend::Click(TButton& button) {
    if (!Reachable(button.Owner())) return false;
    application_->Dispatch(button.OnClick, &button);
    return true;
}

bool HeadlessBackend::Type(TEdit& edit, const std::string& text) {
    if (!Reachable(edit.Owner())) return false;
    edit.UserEdit(text);
    return true;
}

bool HeadlessBackend::Type(TComboBox& box, const std::string& text) {
    if (!Reachable(box.Owner())) return false;
    box.UserEdit(text);
    return true;
}

bool HeadlessBackend::Pick(TComboBox& box, size_t index) {
    if (!Reachable(box.Owner())) return false;
    box.UserPick(index);
    return true;
}

bool HeadlessBackend::PressEnter(TEdit& edit) {
    if (!Reachable(edit.Owner())) return false;
    // A screen with no default button still gives true, since the result tells only that the key
    // reached the box.
    if (TButton* button = edit.Owner().DefaultButton())
        application_->Dispatch(button->OnClick, button);
    return true;
}

bool HeadlessBackend::RequestClose(TForm& form) {
    if (!Reachable(form)) return false;
    application_->Dispatch([&form](TObject*) { form.CloseRequest(); }, &form);
    return true;
}

bool HeadlessBackend::PressShortcut(TForm& form, TShortcut shortcut) {
    return Reachable(form) && form.PressShortcut(shortcut);
}

void HeadlessBackend::Tick(int seconds) {
    for (int s = 0; s < seconds; ++s) {
        if (!running_ || !application_ || application_->Terminated()) return;
        // Time moves before the timers fire, so their handlers see the new second. If a handler
        // ends the program in the second round of Tick(3), the third returns at once and time has
        // moved by 2.
        time_.Advance(std::chrono::seconds(1));
        FireTimers();
    }
}

void HeadlessBackend::Stall(int seconds) { time_.Advance(std::chrono::seconds(seconds)); }

void HeadlessBackend::FireTimers() {
    for (TTimer* timer : timers_) {
        // Tested again for each timer, because the handler before it may have ended the program.
        if (!running_ || !application_ || application_->Terminated()) return;
        if (timer->Enabled()) application_->Dispatch(timer->OnTimer, timer);
    }
}

std::vector<std::string> HeadlessBackend::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : Messages) texts.push_back(m.text);
    return texts;
}

std::vector<std::string> HeadlessBackend::NoticeTexts() const {
    std::vector<std::string> texts;
    for (const auto& n : Notices) texts.push_back(n.text);
    return texts;
}

}  // namespace vcl
