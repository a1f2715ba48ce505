// The keyboard on every screen, by the tables of tests/support/ScreenRules.h: where the focus
// starts, where Tab takes it, and what Enter, Space and Esc press (a focused button only; never
// a button from a box).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

using testsupport::Key;
using testsupport::KeyRow;
using testsupport::TabRow;

// The screen's control that holds the focus (a combo box for its inner edit line).
std::string FocusedControl(QWidget* window) {
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != window) w = w->parentWidget();
    return w ? w->objectName().toStdString() : "(none)";
}

// Presses `key` on the focused widget as the keyboard would deliver it.
void Press(Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    switch (key) {
        case Key::Return:
            return QTest::keyClick(focus, Qt::Key_Return, modifiers);
        case Key::KeypadEnter:
            return QTest::keyClick(focus, Qt::Key_Enter, modifiers | Qt::KeypadModifier);
        case Key::Escape:
            return QTest::keyClick(focus, Qt::Key_Escape, modifiers);
        case Key::Space:
            return QTest::keyClick(focus, Qt::Key_Space, modifiers);
        case Key::Tab:
            // Shift+Tab reaches a widget as Backtab.
            return QTest::keyClick(
                focus, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
    }
}

class TabOrder : public ::testing::TestWithParam<TabRow> {};

TEST_P(TabOrder, FirstFocusThenTabAroundTheScreenAndBack) {
    const TabRow& row = GetParam();
    QtQuiz q;
    vcl::TForm& form = *q.Form(row.form);
    q.Show(form);
    QWidget* window = q.Window(form);
    std::vector<std::string> seen{FocusedControl(window)};
    for (size_t i = 0; i < row.order.size(); ++i) {
        Press(Key::Tab);
        seen.push_back(FocusedControl(window));
    }
    std::vector<std::string> expected = row.order;
    expected.push_back(row.order.front());  // the last Tab wraps around
    EXPECT_EQ(seen, expected);

    Press(Key::Tab, Qt::ShiftModifier);  // Shift+Tab goes back
    EXPECT_EQ(FocusedControl(window), row.order.back());
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{row.form}) << "Tab pressed nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, TabOrder, ::testing::ValuesIn(testsupport::TabRows()),
                         [](const auto& info) { return info.param.form; });

class Keys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(Keys, PressOnlyTheFocusedButton) {
    const KeyRow& row = GetParam();
    QtQuiz q;
    q.Show(*q.Form(row.form));
    if (!row.typed.empty()) Type(QApplication::focusWidget(), QString::fromStdString(row.typed));
    for (int i = 0; i < row.tabs; ++i) Press(Key::Tab);
    q.Answering([&] { Press(row.key); });

    EXPECT_EQ(q.VisibleWindows(), row.visibleAfter);
    EXPECT_EQ(q.app.Terminated(), row.visibleAfter.empty());
    EXPECT_EQ(int(q.messages.size()), row.messages);
}

INSTANTIATE_TEST_SUITE_P(Screens, Keys, ::testing::ValuesIn(testsupport::KeyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Typing, ReachesTheBoxesAsTyped) {
    QtQuiz q;
    q.Show(*q.quiz.Form1);
    QTest::mouseClick(q.Widget(*q.quiz.Form1->Button1), Qt::LeftButton);
    Type(q.Widget(*q.quiz.Form2->Edit1), QString::fromUtf8("Петров Илья, Орлова Вера"));
    Type(q.Widget(*q.quiz.Form2->Edit2), "27");
    auto* box = q.Widget<QComboBox>(*q.quiz.Form2->ComboBox1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);  // the first entry of the list
    EXPECT_EQ(q.quiz.ReadRegistration().Names, "Петров Илья, Орлова Вера");
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "1");
    EXPECT_EQ(q.quiz.ReadRegistration().School, "27");
    Type(box, QString::fromUtf8("0 б"));
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "10 б");

    QTest::mouseClick(q.Widget(*q.quiz.Form2->Button1), Qt::LeftButton);
    ASSERT_TRUE(WaitActive(q.Window(*q.quiz.Form3)));
    Type(QApplication::focusWidget(), QString::fromUtf8("графический"));
    EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "графический");
}

TEST(Captions, ReachTheTitleBars) {
    QtQuiz q;
    q.quiz.SetElapsedClock("00:41:07");
    EXPECT_EQ(q.Window(*q.quiz.Form3)->windowTitle(), "00:41:07");
    Wait(1300);  // every stage screen copies the clock into its own title
    EXPECT_EQ(q.Window(*q.quiz.Stage(20))->windowTitle().left(6), "00:41:");
    EXPECT_NE(q.Window(*q.quiz.Form3)->windowTitle(), "00:41:07") << "the clock ticks";
}

}  // namespace
}  // namespace erudion::qttest
