// Messages, reports and close requests on real widgets: the clock keeps counting while a message
// is open and the screens take no clicks; the default error report; what a close request does
// on each screen; the hidden title window never takes the showing screen with it; the title
// window's icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "QtQuiz.h"
#include "support/ScreenTests.h"
#include "support/TempDir.h"
#include "ui/qt/ScreenWindow.h"

namespace erudion::qttest {
namespace {

// Shows the title screen and registers; callers wrap it in ASSERT_NO_FATAL_FAILURE, so that a
// registration screen that never becomes active ends the test.
void Register(QtQuiz& q, const QString& names, const QString& school) {
    q.Show(*q.quiz.Form1);
    QTest::mouseClick(q.Widget(*q.quiz.Form1->Button1), Qt::LeftButton);
    ASSERT_TRUE(WaitActive(q.Window(*q.quiz.Form2)));
    Type(q.Widget(*q.quiz.Form2->Edit1), names);
    Type(q.Widget(*q.quiz.Form2->Edit2), school);
}

// A click that goes the way a real one does: to the window, from the window system.
void ClickInWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

TEST(Messages, ClockRunsWhileTheReportIsOpenAndScreensTakeNoClicks) {
    QtQuiz q;
    ASSERT_NO_FATAL_FAILURE(Register(q, QString::fromUtf8("Орлова Вера"), "27"));
    QTest::mouseClick(q.Widget(*q.quiz.Form2->Button1), Qt::LeftButton);
    ASSERT_TRUE(WaitActive(q.Window(*q.quiz.Form3)));
    Type(q.Widget(*q.quiz.Form3->Edit1),
         QString::fromStdString(std::string(StageRowOf(1).keyword)));

    std::string before, after;
    q.Answering([&] { QTest::mouseClick(q.Widget(*q.quiz.Form3->Button2), Qt::LeftButton); },
                [&](QMessageBox&) {
                    before = q.quiz.ElapsedClock();
                    Wait(2300);
                    after = q.quiz.ElapsedClock();
                    // "Далее" with the right keyword, clicked while the report is open
                    // (through the window system, as a mouse would).
                    ClickInWindow(q.Widget(*q.quiz.Form3->Button1));
                    Wait(50);
                });

    testsupport::ExpectLeftOnStage1WhileTheClockRan(q, before, after);
}

TEST(Messages, FailureIsShownInTheErrorReportAndTheScreenStays) {
    QtQuiz q;
    ASSERT_NO_FATAL_FAILURE(Register(q, "A", "no/such/folder"));
    q.Answering([&] { QTest::mouseClick(q.Widget(*q.quiz.Form2->Button2), Qt::LeftButton); });
    EXPECT_EQ(q.messages, std::vector<SeenMessage>{testsupport::kInvalidFilenameReport});
    EXPECT_FALSE(q.backend.quitCalled);
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form2"});
    EXPECT_TRUE(q.Window(*q.quiz.Form2)->isEnabled());
}

TEST(Messages, AStartWithASchoolNumberThatCannotNameAFileIsRefused) {
    testsupport::ExpectStartRefused<QtQuiz>("2/7");
    testsupport::ExpectStartRefused<QtQuiz>("2?7");
}

class CloseRequest : public ::testing::TestWithParam<int> {};

TEST_P(CloseRequest, HidesTheStage4ScreenOnlyAndIsIgnoredElsewhere) {
    const std::string name = "Form" + std::to_string(GetParam());
    QtQuiz q;
    vcl::TForm& form = *q.Form(name);
    q.Show(form);
    q.Window(form)->close();  // what the close box, Alt+F4 or the window manager send
    Wait(20);
    testsupport::ExpectCloseRequestOutcome(q, name);
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseRequest, ::testing::Range(1, 24),
                         [](const auto& info) { return "Form" + std::to_string(info.param); });

TEST(TitleWindow, StaysHiddenWithoutTakingTheShowingScreenWithIt) {
    QtQuiz q;
    ASSERT_NO_FATAL_FAILURE(Register(q, "A", "1"));
    QWidget* title = q.Window(*q.quiz.Form1);
    auto showing = [&](vcl::TForm& form) {
        QWidget* w = q.Window(form);
        EXPECT_TRUE(WaitActive(w)) << form.Name();
        EXPECT_TRUE(w->isVisible() && w->isEnabled() && !w->isMinimized()) << form.Name();
        EXPECT_FALSE(title->isVisible());
    };
    showing(*q.quiz.Form2);
    QTest::mouseClick(q.Widget(*q.quiz.Form2->Button1), Qt::LeftButton);
    showing(*q.quiz.Form3);
    Type(q.Widget(*q.quiz.Form3->Edit1), "r4837v");
    ClickInWindow(q.Widget(*q.quiz.Form3->Button1));  // the same click gets through here
    showing(*q.quiz.Form4);
}

// The icon's seven sizes are decoded only once the title window has painted (each test runs in
// a process of its own: there the title window is the first); every later window has it at once.
TEST(TitleWindow, GetsTheIconJustAfterItsFirstPaintAndLaterWindowsFromTheStart) {
    if (vcl::ProgramIconMade()) GTEST_SKIP() << "an earlier test in this process made the icon";
    QtQuiz q;
    QWidget* title = q.Window(*q.quiz.Form1);
    EXPECT_TRUE(title->windowIcon().isNull()) << "the icon was made before the first paint";
    q.Show(*q.quiz.Form1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title->windowIcon().isNull(); }, 10000))
        << "the title window never got the icon";
    const QList<QSize> sizes = {{16, 16}, {22, 22}, {24, 24},  {32, 32},
                                {48, 48}, {64, 64}, {128, 128}};
    EXPECT_EQ(title->windowIcon().availableSizes(), sizes);
    EXPECT_EQ(q.Window(*q.quiz.Form2)->windowIcon().availableSizes(), sizes)
        << "a window built later waits for the icon";
}

}  // namespace
}  // namespace erudion::qttest
