#pragma once
// The whole program on real Windows controls (under Wine in CI), in a scratch working
// directory, without entering the main event loop: a test shows screens, sends input through
// the system's input queue (SendInput, as a keyboard and mouse would) and lets messages run.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/quiz/StageTable.h"
#include "support/QuizHarness.h"
#include "support/ScreenRules.h"
#include "support/TempDir.h"
#include "sys/Utf16.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Unit1.h"
#include "ui/screens/Unit2.h"
#include "ui/screens/Unit23.h"
#include "ui/win32/Win32Backend.h"

namespace erudion::win32test {

using testsupport::SeenMessage;
using TestBackend = testsupport::QuitRecorded<vcl::Win32Backend>;

class Win32Quiz {
  public:
    // pictures: the bytes of each picture; by default the pictures built into the program.
    explicit Win32Quiz(vcl::Win32Backend::PictureSource pictures = {});
    ~Win32Quiz();

    testsupport::ScratchDir dir;
    TestBackend backend;  // outlives the screens below
    vcl::TApplication app{backend, "erudion"};
    Erudion quiz{app, AnswerCheck(std::string(kDefaultMasterAnswer))};

    HWND Window(const vcl::TForm& form) { return backend.WindowOf(form); }
    HWND Widget(const vcl::TControl& control) { return backend.WidgetOf(control); }
    vcl::TForm* Form(const std::string& name) const { return testsupport::FormNamed(app, name); }

    // Shows the screen as the program would, and waits until it is the active window.
    void Show(vcl::TForm& form);
    // Names of the screens whose windows are visible.
    std::vector<std::string> VisibleWindows();
    // The screen's control that holds the focus ("(none)" if none does).
    std::string FocusedControl(const vcl::TForm& form);

    // While `action` runs, every message box that opens is recorded, `whileOpen` runs inside it
    // (timers keep firing there), and it is closed with its OK button.
    void Answering(const std::function<void()>& action,
                   const std::function<void(HWND box)>& whileOpen = {});
    std::vector<SeenMessage> messages;

    // The program's notice is showing; WaitNotice lets messages run until it is (at most `ms`).
    bool NoticeShowing() const { return backend.NoticeWindow() != nullptr; }
    bool WaitNotice(int ms);
    // A left click on the notice's OK button, through the input queue.
    void ClickNoticeOk();

    // Input through the system's input queue, as a keyboard and mouse give it; each lets the
    // messages run a moment afterwards.
    // `extended`: the key of the keypad or the cursor block that shares its code with another
    // (keypad Enter is VK_RETURN, extended).
    void Key(WORD key, bool shift = false, bool extended = false);
    void Press(testsupport::Key key, bool shift = false);
    void Type(const std::string& utf8);
    // A left click at the middle of `window`: it reaches whatever is on top there, and nothing
    // if that is disabled.
    void Click(HWND window);
    // A left click at this point of the screen.
    void ClickAt(POINT at);

    std::string Results(const std::string& school) const {
        return testsupport::ReadBytes(dir.Path() / ("res_" + school + ".txt"));
    }
};

// Lets messages run for `ms` milliseconds, as the event loop would.
void Wait(vcl::Win32Backend& backend, int ms);
// The text of a window, and the class name.
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);

}  // namespace erudion::win32test
