/*
 * Setters here store the new value first and then call Changed, which makes the attached peer read
 * the object again; with no peer attached the value is simply kept. Event handlers mostly run
 * through TApplication::Dispatch, which turns an exception into a modal error message. OnShow and
 * OnCloseQuery are called directly instead, so what they throw reaches the caller of Show or
 * CloseRequest. Termination is one-way: once terminated_ is set, Dispatch runs no handler and Run
 * returns at once.
 */
#include "ui/vcl/Vcl.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vcl {

void TControl::SetBounds(int left, int top, int width, int height) {
    bounds_ = {left, top, width, height};
    Changed();
}

void TControl::SetFont(TFont font) {
    font_ = std::move(font);
    Changed();
}

// The peer gets no argument saying what changed and reads the object back, so a setter has to
// store its value before calling this.
void TControl::Changed() {
    if (peer_) peer_->StateChanged();
}

void TLabel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    Changed();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Changed();
}

// Gives one space per line break, so "a\r\nb" becomes "a b" while "a\n\nb" keeps two spaces. The
// result is never longer than the input, so the one reservation is enough.
std::string TEdit::SingleLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one line break, as is a lone CR or LF.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Stores the text as given, line breaks included; only UserEdit filters them out.
void TEdit::SetText(std::string text) {
    text_ = std::move(text);
    Changed();
}

void TEdit::SetMasked(bool masked) {
    masked_ = masked;
    Changed();
}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    Changed();
}

void TButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TComboBox::SetText(std::string text) {
    text_ = std::move(text);
    Changed();
}

// An index past the end of the list is ignored and leaves the text as it was.
void TComboBox::UserPick(size_t index) {
    if (index < items_.size()) SetText(items_[index]);
}

// Items are only ever appended, which lets a peer remember how many it has already passed on.
void TComboBox::AddItem(std::string item) {
    items_.push_back(std::move(item));
    Changed();
}

void TComboBox::SetDropDownCount(int count) {
    dropDownCount_ = count;
    Changed();
}

void TImage::SetPicture(std::string picture) {
    picture_ = std::move(picture);
    Changed();
}

void TImage::SetCenter(bool center) {
    center_ = center;
    Changed();
}

void TImage::SetProportional(bool proportional) {
    proportional_ = proportional;
    Changed();
}

void TTimer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    Changed();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void TTimer::Changed() {
    if (peer_) peer_->StateChanged();
}

TForm::TForm(TApplication& application, std::string name)
    : application_(application), name_(std::move(name)) {}

TForm::~TForm() = default;

void TForm::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    Changed();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    Changed();
}

void TForm::SetColor(TColor color) {
    color_ = color;
    Changed();
}

void TForm::SetFont(TFont font) {
    font_ = std::move(font);
    Changed();
}

// OnShow runs while visible_ is still false. If it throws, the screen stays hidden and the peer is
// not told. On a screen already visible OnShow is skipped, but the peer is still notified.
void TForm::Show() {
    if (!visible_ && OnShow) OnShow(this);
    visible_ = true;
    Changed();
}

void TForm::Hide() {
    visible_ = false;
    Changed();
}

void TForm::Close() {
    if (this == application_.MainForm())
        application_.Terminate();
    else
        Hide();
}

void TForm::CloseRequest() {
    if (!borderIcons_.SystemMenu) return;
    // Starts true, so a screen without an OnCloseQuery handler closes.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (canClose) Close();
}

void TForm::AddShortcut(TShortcut shortcut, TNotifyEvent handler) {
    shortcuts_.emplace_back(shortcut, std::move(handler));
}

// If a shortcut was added twice, the first one added wins. On a hidden screen a known shortcut
// still returns true, but its handler does not run.
bool TForm::PressShortcut(TShortcut shortcut) {
    for (const auto& [key, handler] : shortcuts_) {
        if (!(key == shortcut)) continue;
        if (visible_) application_.Dispatch(handler, this);
        return true;
    }
    return false;
}

TControl* TForm::ActiveControl() const {
    return activeControl_ ? activeControl_ : FirstInTabOrder();
}

TControl* TForm::FirstInTabOrder() const {
    TControl* first = nullptr;
    for (const auto& control : controls_) {
        if (control->TabOrder() < 0) continue;
        // The strict comparison keeps the earlier control on a tie: with orders -1, 2, 0, 0 the
        // third control is chosen.
        if (!first || control->TabOrder() < first->TabOrder()) first = control.get();
    }
    return first;
}

TButton* TForm::DefaultButton() const {
    for (const auto& control : controls_)
        if (auto* button = dynamic_cast<TButton*>(control.get()); button && button->Default())
            return button;
    return nullptr;
}

TTimer* TForm::AddTimer() {
    timers_.push_back(std::make_unique<TTimer>(*this));
    return timers_.back().get();
}

void TForm::Changed() {
    if (peer_) peer_->StateChanged();
}

TApplication::TApplication(TBackend& backend, std::string programName)
    : backend_(backend), programName_(std::move(programName)) {}

TApplication::~TApplication() = default;

std::vector<TForm*> TApplication::Forms() const {
    std::vector<TForm*> forms;
    for (const auto& form : forms_) forms.push_back(form.get());
    return forms;
}

void TApplication::Run() {
    if (terminated_) return;
    if (TForm* main = MainForm()) main->Show();
    backend_.Run();
}

// The flag is set before Quit is called, so a repeated or nested call does not reach the backend
// again.
void TApplication::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    backend_.Quit();
}

void TApplication::ShowMessage(const std::string& text) { ShowModal(text, false); }

void TApplication::HoldScreen(TNotifyEvent emergencyKey) {
    screenHeld_ = true;
    backend_.HoldScreen([this, emergencyKey = std::move(emergencyKey)] {
        // Checked when the key arrives, not when the hold begins, so a late call after
        // ReleaseScreen does nothing.
        if (screenHeld_) Dispatch(emergencyKey, nullptr);
    });
}

void TApplication::ReleaseScreen() {
    if (!screenHeld_) return;
    screenHeld_ = false;
    backend_.ReleaseScreen();
}

void TApplication::ShowNotice(const std::string& text, TNotifyEvent closed) {
    backend_.ShowNotice(MessageTitle(), text, [this, closed = std::move(closed)] {
        if (closed) Dispatch(closed, nullptr);
    });
}

void TApplication::ShowModal(const std::string& text, bool error) {
    // A count rather than a flag, because a timer handler can open a second message while the
    // first is up. The depth then goes 1, 2, 1, and ModalOpen stays true until the outer message
    // closes.
    ++modalDepth_;
    try {
        backend_.ShowMessage(MessageTitle(), text, error);
    } catch (...) {
        --modalDepth_;
        throw;
    }
    --modalDepth_;
}

void TApplication::SetActive(bool active, std::chrono::milliseconds at) {
    // A repeated report keeps the time of the first one and runs no handler. The state and time
    // are stored before Dispatch, so the handler can already read them.
    if (active == active_) return;
    active_ = active;
    activeChangedAt_ = at;
    Dispatch(active ? OnActivate : OnDeactivate, nullptr);
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) {
    // Once the loop has been asked to end, nothing more is handled.
    if (!handler || terminated_) return;
    std::string report;
    try {
        handler(sender);
        return;
    } catch (const std::exception& e) {
        report = e.what();
    } catch (...) {
        report = "Unknown error";
    }
    // "Disk full" is shown as "Disk full."; an empty text becomes a lone full stop. The message
    // opens after the catch blocks have ended, so the handler's exception is no longer being
    // handled while it is up.
    if (report.empty() || report.back() != '.') report += '.';
    try {
        ShowModal(report, true);
    } catch (...) {
        // The report itself failed: nothing sensible is left to show it with.
        std::fprintf(stderr, "erudion: %s\n", report.c_str());
    }
}

}  // namespace vcl
