// The keyboard on every screen through the system's input queue, by the tables and tests of
// tests/support (ScreenRules.h, ScreenTests.h): where the focus starts, where Tab takes it, and
// what Enter, Space and Esc press (a focused button only; never a button from a box); typing and
// the clock in the titles.
#include <gtest/gtest.h>

#include "Win32Quiz.h"
#include "support/ScreenTests.h"

namespace erudion::win32test {
namespace {

class TabOrder : public ::testing::TestWithParam<testsupport::TabRow> {};

TEST_P(TabOrder, FirstFocusThenTabAroundTheScreenAndBack) {
    testsupport::ExpectTabOrder<Win32Quiz>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Screens, TabOrder, ::testing::ValuesIn(testsupport::TabRows()),
                         [](const auto& info) { return info.param.form; });

class Keys : public ::testing::TestWithParam<testsupport::KeyRow> {};

TEST_P(Keys, PressOnlyTheFocusedButton) { testsupport::ExpectKeyOutcome<Win32Quiz>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Screens, Keys, ::testing::ValuesIn(testsupport::KeyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtraTimeWindow, CtrlShiftF11OpensItAndEnterInTheKeyBoxPressesAccept) {
    testsupport::ExpectExtraTimeWindowKeys<Win32Quiz>();
}

TEST(ResumeWindow, EnterInTheKeyBoxPressesContinueAndEscNothing) {
    testsupport::ExpectResumeWindowKeys<Win32Quiz>();
}

TEST(ResumeWindow, KeyIsShownMasked) {
    Win32Quiz q;
    EXPECT_TRUE(GetWindowLongPtrW(q.Widget(*q.quiz.FormResume->Edit1), GWL_STYLE) & ES_PASSWORD);
    EXPECT_TRUE(GetWindowLongPtrW(q.Widget(*q.quiz.FormExtraTime->Edit2), GWL_STYLE) & ES_PASSWORD);
    EXPECT_FALSE(GetWindowLongPtrW(q.Widget(*q.quiz.Form3->Edit1), GWL_STYLE) & ES_PASSWORD);
}

TEST(Typing, ReachesTheBoxesAsTyped) {
    Win32Quiz q;
    q.Show(*q.quiz.Form1);
    q.Click(q.Widget(*q.quiz.Form1->Button1));
    q.Type("Петров Илья, Орлова Вера");
    q.Key(VK_TAB);
    q.Type("27");
    q.Key(VK_TAB);
    q.Key(VK_DOWN);  // the first entry of the class list
    EXPECT_EQ(q.quiz.ReadRegistration().Names, "Петров Илья, Орлова Вера");
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "1");
    EXPECT_EQ(q.quiz.ReadRegistration().School, "27");
    q.Key(VK_END);
    q.Type("0 б");
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "10 б");

    q.Click(q.Widget(*q.quiz.Form2->Button1));
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form3"});
    q.Type("графический");
    EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "графический");
}

TEST(Typing, TabIntoABoxSelectsItsText) {
    Win32Quiz q;
    q.Show(*q.quiz.Form3);
    q.Type("неверно");
    q.Key(VK_TAB);
    q.Key(VK_TAB);
    q.Key(VK_TAB);  // round to the answer box again: its text is selected, typing replaces it
    q.Type("r4837v");
    EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "r4837v");
}

TEST(Notice, LeavesEveryKeyToTheAnswerBox) {
    testsupport::ExpectNoticeLeavesEveryKeyToTheAnswerBox<Win32Quiz>();
}

TEST(Captions, ReachTheTitleBars) {
    Win32Quiz q;
    q.quiz.SetElapsedClock("00:41:07");
    EXPECT_EQ(TextOf(q.Window(*q.quiz.Form3)), L"00:41:07");
    Wait(q.backend, 1300);  // every stage screen copies the clock into its own title
    EXPECT_EQ(TextOf(q.Window(*q.quiz.Stage(20))).substr(0, 6), L"00:41:");
    EXPECT_NE(TextOf(q.Window(*q.quiz.Form3)), L"00:41:07") << "the clock ticks";
}

}  // namespace
}  // namespace erudion::win32test
