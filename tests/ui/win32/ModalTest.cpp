// Messages, reports and close requests on real windows: the clock keeps counting while a
// message box is open and the screens take no clicks; the default error report; what a close
// request does on each screen; the hidden title window never takes the showing screen with it.
#include <gtest/gtest.h>

#include "Win32Quiz.h"
#include "support/ScreenTests.h"

namespace erudion::win32test {
namespace {

void Register(Win32Quiz& q, const std::string& names, const std::string& school) {
    q.Show(*q.quiz.Form1);
    q.Click(q.Widget(*q.quiz.Form1->Button1));
    ASSERT_EQ(GetForegroundWindow(), q.Window(*q.quiz.Form2));
    q.Type(names);
    q.Key(VK_TAB);
    q.Type(school);
}

TEST(Messages, ClockRunsWhileTheReportIsOpenAndScreensTakeNoClicks) {
    Win32Quiz q;
    Register(q, "Орлова Вера", "27");
    q.Click(q.Widget(*q.quiz.Form2->Button1));
    ASSERT_EQ(GetForegroundWindow(), q.Window(*q.quiz.Form3));
    q.Type(std::string(StageRowOf(1).keyword));

    std::string before, after;
    q.Answering([&] { q.Click(q.Widget(*q.quiz.Form3->Button2)); },
                [&](HWND box) {
                    before = q.quiz.ElapsedClock();
                    Wait(q.backend, 2300);
                    after = q.quiz.ElapsedClock();
                    // "Далее" with the right keyword, clicked while the report is open.
                    q.Click(q.Widget(*q.quiz.Form3->Button1));
                    EXPECT_TRUE(IsWindowVisible(box));
                    EXPECT_FALSE(IsWindowEnabled(q.Window(*q.quiz.Form3)));
                    EXPECT_EQ(GetWindow(box, GW_OWNER), q.Window(*q.quiz.Form3));
                });

    testsupport::ExpectLeftOnStage1WhileTheClockRan(q, before, after);
}

TEST(Messages, FailureIsShownInTheErrorReportAndTheScreenStays) {
    Win32Quiz q;
    Register(q, "A", "no/such/folder");
    q.Answering([&] { q.Click(q.Widget(*q.quiz.Form2->Button2)); });
    EXPECT_EQ(q.messages, std::vector<SeenMessage>{testsupport::kInvalidFilenameReport});
    EXPECT_FALSE(q.backend.quitCalled);
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form2"});
    EXPECT_TRUE(IsWindowEnabled(q.Window(*q.quiz.Form2)));
}

TEST(Messages, AStartWithASchoolNumberThatCannotNameAFileIsRefused) {
    testsupport::ExpectStartRefused<Win32Quiz>("2/7");
    testsupport::ExpectStartRefused<Win32Quiz>("2?7");
}

TEST(Messages, WithNoScreenShowingTheMessageStandsAloneAndTimersGoOn) {
    Win32Quiz q;
    q.Show(*q.quiz.Form6);
    q.quiz.Form6->CloseRequest();  // the stage-4 window closed: nothing showing
    ASSERT_EQ(q.VisibleWindows(), std::vector<std::string>{});
    std::string before, after;
    q.Answering([&] { q.app.ShowMessage("Проверка"); },
                [&](HWND box) {
                    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
                    before = q.quiz.ElapsedClock();
                    Wait(q.backend, 1200);
                    after = q.quiz.ElapsedClock();
                });
    EXPECT_EQ(q.messages, std::vector<SeenMessage>{testsupport::Message("Проверка")});
    EXPECT_NE(before, after);
}

class CloseRequest : public ::testing::TestWithParam<int> {};

TEST_P(CloseRequest, HidesTheStage4ScreenOnlyAndIsIgnoredElsewhere) {
    const std::string name = "Form" + std::to_string(GetParam());
    Win32Quiz q;
    vcl::TForm& form = *q.Form(name);
    q.Show(form);
    // What the close box, the window menu and the window manager send; then Alt+F4.
    SendMessageW(q.Window(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    Wait(q.backend, 20);
    if (!testsupport::HiddenByACloseRequest(name)) {
        INPUT alt[4] = {};
        for (INPUT& i : alt) i.type = INPUT_KEYBOARD;
        alt[0].ki.wVk = alt[3].ki.wVk = VK_MENU;
        alt[1].ki.wVk = alt[2].ki.wVk = VK_F4;
        alt[2].ki.dwFlags = alt[3].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(4, alt, sizeof(INPUT));
        Wait(q.backend, 50);
    }
    testsupport::ExpectCloseRequestOutcome(q, name);
    EXPECT_TRUE(IsWindow(q.Window(form))) << "closing never destroys a screen's window";
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseRequest, ::testing::Range(1, 24),
                         [](const auto& info) { return "Form" + std::to_string(info.param); });

// Minimised from outside (the screens offer no such button; something else may do it): the
// screen comes straight back, restored, with the message box it owns. (Which window is then in
// front is the window manager's to settle under Wine.)
class Minimised : public ::testing::TestWithParam<std::string> {};

// Lets messages run until `done` holds, for two seconds at most (the window manager's part is
// asynchronous).
template <class Done>
void WaitFor(Win32Quiz& q, Done done) {
    for (int i = 0; i < 100 && !done(); ++i) Wait(q.backend, 20);
}

TEST_P(Minimised, ComesStraightBack) {
    Win32Quiz q;
    vcl::TForm& form = *q.Form(GetParam());
    q.Show(form);
    HWND window = q.Window(form);
    ShowWindow(window, SW_MINIMIZE);
    WaitFor(q, [&] { return !IsIconic(window); });
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));

    q.Answering([&] { q.app.ShowMessage("Проверка"); },
                [&](HWND box) {
                    ShowWindow(window, SW_MINIMIZE);
                    ShowWindow(box, SW_MINIMIZE);
                    WaitFor(q, [&] { return !IsIconic(window) && !IsIconic(box); });
                    EXPECT_FALSE(IsIconic(window));
                    EXPECT_FALSE(IsIconic(box));
                });
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Screens, Minimised,
                         ::testing::Values("Form1", "Form2", "Form3", "Form6", "Form23"),
                         [](const auto& info) { return info.param; });

TEST(TitleWindow, StaysHiddenWithoutTakingTheShowingScreenWithIt) {
    Win32Quiz q;
    Register(q, "A", "1");
    HWND title = q.Window(*q.quiz.Form1);
    auto showing = [&](vcl::TForm& form) {
        HWND w = q.Window(form);
        EXPECT_EQ(GetForegroundWindow(), w) << form.Name();
        EXPECT_TRUE(IsWindowVisible(w) && IsWindowEnabled(w) && !IsIconic(w)) << form.Name();
        EXPECT_FALSE(IsWindowVisible(title));
    };
    showing(*q.quiz.Form2);
    q.Click(q.Widget(*q.quiz.Form2->Button1));
    showing(*q.quiz.Form3);
    q.Type("r4837v");
    q.Click(q.Widget(*q.quiz.Form3->Button1));
    showing(*q.quiz.Form4);
}

}  // namespace
}  // namespace erudion::win32test
