/*
 * Drives the whole program from a test: it sends real keyboard and mouse input, lets messages run
 * so the controls react, then reads back focus, window texts and visible screens. Key, Type and
 * ClickAt end in one SendInput call followed by a short Wait, because queued input has no effect
 * until messages are processed. Input lands wherever the system's focus and cursor are, so a
 * screen has to be brought forward with Show first. Message boxes block their caller, so Answering
 * handles them from a timer callback, Watch, which shares the variables below.
 */
#include "Win32Quiz.h"

#include <chrono>

#include "media/BuiltInPictures.h"
#include "sys/Utf16.h"

namespace erudion::win32test {

namespace {

// A timer callback has no parameter for a caller's own data, so Answering passes its object and
// the test's callback through these. While answering is null, Watch does nothing.
Win32Quiz* answering = nullptr;
std::function<void(HWND)> whileOpen;
// Set while Watch handles a box: whileOpen may run messages, and a timer tick arriving then would
// otherwise re-enter Watch.
bool busy = false;

BOOL CALLBACK AddMessageBox(HWND window, LPARAM list) {
    if (IsWindowVisible(window) && ClassOf(window) == L"#32770")
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The message boxes of this thread that are showing.
std::vector<HWND> MessageBoxes() {
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), AddMessageBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// Counts a message box's buttons and notes its icon: the system's error icon is a shared one,
// the same handle wherever it is loaded.
BOOL CALLBACK NoteMessageBoxPart(HWND child, LPARAM seen) {
    auto& message = *reinterpret_cast<SeenMessage*>(seen);
    if (!IsWindowVisible(child)) return TRUE;
    if (ClassOf(child) == L"Button") ++message.buttons;
    if (ClassOf(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        if (auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)))
            message.icon = icon == LoadIconW(nullptr, IDI_ERROR) ? testsupport::MessageIcon::Error
                                                                 : testsupport::MessageIcon::Other;
    return TRUE;
}

// Looks for a message box not seen yet, records it, lets the test act inside it, and closes it.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
    if (!answering || busy) return;
    for (HWND box : MessageBoxes()) {
        if (GetPropW(box, L"seen")) continue;
        // Marked before anything runs, since the box is still open at later ticks and would be
        // recorded again.
        SetPropW(box, L"seen", box);
        busy = true;
        SeenMessage seen;
        seen.title = erudion::Utf8(TextOf(box));
        // A message box's text is its static control 0xFFFF; its icon a static icon control.
        seen.text = erudion::Utf8(TextOf(GetDlgItem(box, 0xFFFF)));
        EnumChildWindows(box, NoteMessageBoxPart, reinterpret_cast<LPARAM>(&seen));
        answering->messages.push_back(seen);
        if (whileOpen) whileOpen(box);
        // whileOpen may have closed the box already. The click is posted, so this callback
        // finishes before the box acts on it.
        if (IsWindow(box)) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        busy = false;
        return;
    }
}

void Send(std::vector<INPUT> inputs) {
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD key, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

vcl::Win32Backend::PictureSource BuiltIn() {
    return [](const std::string& name) { return media::FindPicture(name); };
}

}  // namespace

// One extra character leaves room for the terminator, and the count really copied sets the final
// length: "27" takes a buffer of 3 and ends as 2.
std::wstring TextOf(HWND window) {
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The members are built before this body in the header's order: dir, backend, app, quiz. They are
// destroyed in reverse after the destructor's body, which can therefore still reach the windows.
Win32Quiz::Win32Quiz(vcl::Win32Backend::PictureSource pictures)
    : backend(pictures ? std::move(pictures) : BuiltIn()) {
    backend.Attach(app);
    quiz.CreateForms();
}

Win32Quiz::~Win32Quiz() {
    // Nothing of this program may stay on the screen for the next test.
    for (vcl::TForm* form : app.Forms())
        if (HWND w = Window(*form)) ShowWindow(w, SW_HIDE);
    Wait(backend, 10);
}

void Win32Quiz::Show(vcl::TForm& form) {
    form.Show();
    HWND window = Window(form);
    // Windows may refuse a foreground request, so it is repeated for up to 100 rounds of 20 ms,
    // about 2 s; after that Show returns without reporting failure.
    for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) {
        SetForegroundWindow(window);
        Wait(backend, 20);
    }
    Wait(backend, 30);
}

std::vector<std::string> Win32Quiz::VisibleWindows() {
    Wait(backend, 10);
    return testsupport::ShowingForms(
        app, [&](const vcl::TForm& form) { return IsWindowVisible(Window(form)) != FALSE; });
}

std::string Win32Quiz::FocusedControl(const vcl::TForm& form) {
    HWND focus = GetFocus();
    for (const auto& control : form.Controls()) {
        HWND w = Widget(*control);
        // The focus may sit in a child of the widget, as with the edit field inside a combo box.
        if (focus && (focus == w || IsChild(w, focus))) return control->Name();
    }
    return "(none)";
}

// A modal box runs its own message loop inside action, and that loop dispatches this windowless
// timer to Watch. Calls must not be nested, as the inner one would clear the shared state. New
// entries are appended to messages, which is not emptied here.
void Win32Quiz::Answering(const std::function<void()>& action,
                          const std::function<void(HWND)>& inside) {
    answering = this;
    whileOpen = inside;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, Watch);
    action();
    Wait(backend, 100);
    KillTimer(nullptr, timer);
    answering = nullptr;
    whileOpen = nullptr;
}

bool Win32Quiz::WaitNotice(int ms) {
    for (int waited = 0; !NoticeShowing(); waited += 20) {
        // With ms = 50 the notice is checked at 0, 20, 40 and 60, then false is returned; with 0
        // it is checked once, without waiting.
        if (waited >= ms) return false;
        Wait(backend, 20);
    }
    return true;
}

void Win32Quiz::ClickNoticeOk() {
    HWND notice = backend.NoticeWindow();
    if (!notice) return;
    const RECT button = backend.NoticeButton();
    POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(notice, &middle);
    ClickAt(middle);
}

void Wait(vcl::Win32Backend& backend, int ms) { backend.ProcessMessages(ms); }

void Win32Quiz::Key(WORD key, bool shift, bool extended) {
    std::vector<INPUT> inputs;
    if (shift) inputs.push_back(KeyInput(VK_SHIFT, 0, 0));
    const DWORD flags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
    inputs.push_back(KeyInput(key, 0, flags));
    inputs.push_back(KeyInput(key, 0, flags | KEYEVENTF_KEYUP));
    if (shift) inputs.push_back(KeyInput(VK_SHIFT, 0, KEYEVENTF_KEYUP));
    Send(inputs);
    Wait(backend, 50);
}

void Win32Quiz::Press(testsupport::Key key, bool shift) {
    using testsupport::Key;
    // The using declaration hides the member function Key, hence the qualified calls.
    switch (key) {
        case Key::Return:
            return Win32Quiz::Key(VK_RETURN, shift);
        case Key::KeypadEnter:
            return Win32Quiz::Key(VK_RETURN, shift, true);
        case Key::Escape:
            return Win32Quiz::Key(VK_ESCAPE, shift);
        case Key::Space:
            return Win32Quiz::Key(VK_SPACE, shift);
        case Key::Tab:
            return Win32Quiz::Key(VK_TAB, shift);
        case Key::CtrlShiftF11:
            Send({KeyInput(VK_CONTROL, 0, 0), KeyInput(VK_SHIFT, 0, 0), KeyInput(VK_F11, 0, 0),
                  KeyInput(VK_F11, 0, KEYEVENTF_KEYUP), KeyInput(VK_SHIFT, 0, KEYEVENTF_KEYUP),
                  KeyInput(VK_CONTROL, 0, KEYEVENTF_KEYUP)});
            return Wait(backend, 50);
    }
}

void Win32Quiz::Type(const std::string& utf8) {
    std::vector<INPUT> inputs;
    for (wchar_t c : Wide(utf8)) {
        // A Unicode event carries a UTF-16 unit in the scan field with key code 0, so the text
        // doesn't depend on the keyboard layout.
        inputs.push_back(KeyInput(0, c, KEYEVENTF_UNICODE));
        inputs.push_back(KeyInput(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
    Send(inputs);
    Wait(backend, 50);
}

void Win32Quiz::Click(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void Win32Quiz::ClickAt(POINT at) {
    // The button events carry no position and act where the cursor is, so it is moved first.
    SetCursorPos(at.x, at.y);
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({down, up});
    Wait(backend, 50);
}

}  // namespace erudion::win32test
