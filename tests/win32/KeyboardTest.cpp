// The keyboard on every screen, by the tables of tests/support/ScreenRules.h and through the
// system's input queue: where the focus starts, where Tab takes it, and what Enter, Space and
// Esc press (a focused button only; never a button from a box).
#include <gtest/gtest.h>

#include "Win32Quiz.h"

namespace erudion::win32test {
namespace {

using testsupport::Key;
using testsupport::KeyRow;
using testsupport::TabRow;

// Presses `key` through the system's input queue, as the keyboard would.
void Press(Win32Quiz& q, Key key, bool shift = false) {
    switch (key) {
        case Key::Return:
            return q.Key(VK_RETURN, shift);
        case Key::KeypadEnter:
            return q.Key(VK_RETURN, shift, true);
        case Key::Escape:
            return q.Key(VK_ESCAPE, shift);
        case Key::Space:
            return q.Key(VK_SPACE, shift);
        case Key::Tab:
            return q.Key(VK_TAB, shift);
    }
}

class TabOrder : public ::testing::TestWithParam<TabRow> {};

TEST_P(TabOrder, FirstFocusThenTabAroundTheScreenAndBack) {
    const TabRow& row = GetParam();
    Win32Quiz q;
    vcl::TForm& form = *q.Form(row.form);
    q.Show(form);
    std::vector<std::string> seen{q.FocusedControl(form)};
    for (size_t i = 0; i < row.order.size(); ++i) {
        Press(q, Key::Tab);
        seen.push_back(q.FocusedControl(form));
    }
    std::vector<std::string> expected = row.order;
    expected.push_back(row.order.front());  // the last Tab wraps around
    EXPECT_EQ(seen, expected);

    Press(q, Key::Tab, true);  // Shift+Tab goes back
    EXPECT_EQ(q.FocusedControl(form), row.order.back());
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{row.form}) << "Tab pressed nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, TabOrder, ::testing::ValuesIn(testsupport::TabRows()),
                         [](const auto& info) { return info.param.form; });

class Keys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(Keys, PressOnlyTheFocusedButton) {
    const KeyRow& row = GetParam();
    Win32Quiz q;
    q.Show(*q.Form(row.form));
    if (!row.typed.empty()) q.Type(row.typed);
    for (int i = 0; i < row.tabs; ++i) Press(q, Key::Tab);
    q.Answering([&] { Press(q, row.key); });

    if (!row.visibleAfter.empty()) {
        EXPECT_EQ(q.VisibleWindows(), row.visibleAfter);
    }
    EXPECT_EQ(q.app.Terminated(), row.visibleAfter.empty());
    EXPECT_EQ(int(q.messages.size()), row.messages);
}

INSTANTIATE_TEST_SUITE_P(Screens, Keys, ::testing::ValuesIn(testsupport::KeyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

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
