// The keyboard on every screen, by the tables and tests of tests/support (ScreenRules.h,
// ScreenTests.h): where the focus starts, where Tab takes it, and what Enter, Space and Esc
// press (a focused button only; never a button from a box); typing and the clock in the titles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "QtQuiz.h"
#include "support/ScreenTests.h"

namespace erudion::qttest {
namespace {

class TabOrder : public ::testing::TestWithParam<testsupport::TabRow> {};

TEST_P(TabOrder, FirstFocusThenTabAroundTheScreenAndBack) {
    testsupport::ExpectTabOrder<QtQuiz>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Screens, TabOrder, ::testing::ValuesIn(testsupport::TabRows()),
                         [](const auto& info) { return info.param.form; });

class Keys : public ::testing::TestWithParam<testsupport::KeyRow> {};

TEST_P(Keys, PressOnlyTheFocusedButton) { testsupport::ExpectKeyOutcome<QtQuiz>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Screens, Keys, ::testing::ValuesIn(testsupport::KeyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtraTimeWindow, CtrlShiftF11OpensItAndEnterInTheKeyBoxPressesAccept) {
    testsupport::ExpectExtraTimeWindowKeys<QtQuiz>();
}

TEST(ResumeWindow, EnterInTheKeyBoxPressesContinueAndEscNothing) {
    testsupport::ExpectResumeWindowKeys<QtQuiz>();
}

TEST(ResumeWindow, KeyIsShownMasked) {
    QtQuiz q;
    EXPECT_EQ(q.Widget<QLineEdit>(*q.quiz.FormResume->Edit1)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(q.Widget<QLineEdit>(*q.quiz.FormExtraTime->Edit2)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(q.Widget<QLineEdit>(*q.quiz.Form3->Edit1)->echoMode(), QLineEdit::Normal);
}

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

TEST(Notice, LeavesEveryKeyToTheAnswerBox) {
    testsupport::ExpectNoticeLeavesEveryKeyToTheAnswerBox<QtQuiz>();
}

TEST(Captions, ReachTheTitleBars) {
    QtQuiz q;
    q.quiz.SetElapsedClock("00:41:07");
    EXPECT_EQ(q.Window(*q.quiz.Form3)->windowTitle(), "00:41:07");
    // Every stage screen copies the clock into its own title at the next tick, a second on (on
    // a busy machine perhaps later).
    for (int waited = 0; waited < 20000 && q.Window(*q.quiz.Form3)->windowTitle() == "00:41:07";
         waited += 50)
        Wait(50);
    Wait(50);
    EXPECT_NE(q.Window(*q.quiz.Form3)->windowTitle(), "00:41:07") << "the clock ticks";
    EXPECT_EQ(q.Window(*q.quiz.Stage(20))->windowTitle().left(6), "00:41:");
}

}  // namespace
}  // namespace erudion::qttest
