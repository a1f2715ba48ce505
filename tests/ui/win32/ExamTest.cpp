// Exam mode on Windows controls: the backdrop over the whole virtual screen behind the screen in
// front, gone with the hold; the low-level keyboard hook, set exactly as long as the hold: while
// it is, Ctrl+Shift+F12 (through the input queue, as a keyboard gives it) opens the organiser's
// window and typing still reaches the box with the focus; once let go, the key does nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Win32Quiz.h"
#include "ui/screens/ExamForm.h"

namespace erudion::win32test {
namespace {

// Keys pressed together through the input queue, in order, then let go in the reverse order.
void Chord(Win32Quiz& q, const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    Wait(q.backend, 200);
}

bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Whether `upper` is above `lower` in the order of the windows on the screen.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower) return true;
    return false;
}

TEST(Exam, TheBackdropCoversTheWholeScreenBehindTheScreenInFront) {
    Win32Quiz q;
    q.Show(*q.quiz.Form1);
    q.quiz.StartExam();
    Wait(q.backend, 100);
    const HWND backdrop = q.backend.BackdropWindow();
    ASSERT_TRUE(backdrop);
    RECT area{};
    GetWindowRect(backdrop, &area);
    EXPECT_EQ(area.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(area.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(area.right - area.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(area.bottom - area.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_TRUE(IsWindowVisible(backdrop));
    EXPECT_TRUE(Topmost(backdrop));
    const HWND title = q.Window(*q.quiz.Form1);
    EXPECT_TRUE(Topmost(title));
    EXPECT_TRUE(Above(title, backdrop));
    EXPECT_EQ(GetForegroundWindow(), title);

    q.quiz.EndExam();
    EXPECT_FALSE(q.backend.BackdropWindow());
    EXPECT_FALSE(IsWindow(backdrop));
    EXPECT_FALSE(Topmost(title));
}

TEST(Exam, TheHookLivesAsLongAsTheHoldAndTakesTheEmergencyKey) {
    Win32Quiz q;
    q.Show(*q.quiz.Form2);
    EXPECT_FALSE(q.backend.KeyboardHooked());
    q.quiz.StartExam();
    EXPECT_TRUE(q.backend.KeyboardHooked());
    // Typing, Alt+Tab and the Windows key: the letters reach the box, the others nothing.
    q.Type("ab");
    Chord(q, {VK_MENU, VK_TAB});
    Chord(q, {VK_LWIN});
    q.Type("c");
    EXPECT_EQ(erudion::Utf8(TextOf(q.Widget(*q.quiz.Form2->Edit1))), "abc");
    EXPECT_EQ(q.FocusedControl(*q.quiz.Form2), "Edit1");

    Chord(q, {VK_CONTROL, VK_SHIFT, VK_F12});
    TExamForm& exam = *q.quiz.FormExam;
    ASSERT_TRUE(exam.Visible());
    EXPECT_TRUE(IsWindowVisible(q.Window(exam)));
    q.Type(std::string(kDefaultMasterAnswer));
    q.Key(VK_RETURN);
    EXPECT_FALSE(exam.Visible());
    EXPECT_FALSE(q.backend.KeyboardHooked());
    EXPECT_FALSE(q.backend.BackdropWindow());

    Chord(q, {VK_CONTROL, VK_SHIFT, VK_F12});
    EXPECT_FALSE(exam.Visible());
}

}  // namespace
}  // namespace erudion::win32test
