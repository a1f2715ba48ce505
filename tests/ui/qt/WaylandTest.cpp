// On Wayland a program may ask to be minimised (the title bar Qt draws there has the button) and
// never to be restored: a minimised screen is shown afresh instead, a window the compositor has
// never minimised. Run under a real compositor by wayland.sh, which also watches what reaches
// the compositor; elsewhere skipped.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

bool ShowsNormally(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    do {
        if (window->isVisible() && !window->isMinimized() && window->windowHandle() &&
            window->windowHandle()->isExposed())
            return true;
        Wait(20);
    } while (waited.elapsed() < 10000);
    return false;
}

TEST(WaylandScreens, AMinimisedScreenIsShownAfresh) {
    if (!QGuiApplication::platformName().startsWith("wayland"))
        GTEST_SKIP() << "needs a Wayland compositor (wayland.sh)";
    QtQuiz q;
    // The title screen, the registration screen, a stage and stage 4 (the one with a close box).
    for (vcl::TForm* form :
         {static_cast<vcl::TForm*>(q.quiz.Form1), static_cast<vcl::TForm*>(q.quiz.Form2),
          static_cast<vcl::TForm*>(q.quiz.Form3), static_cast<vcl::TForm*>(q.quiz.Form6)}) {
        form->Show();
        QWidget* window = q.Window(*form);
        ASSERT_TRUE(ShowsNormally(window)) << form->Name();
        window->windowHandle()->showMinimized();  // as the title bar's button does
        Wait(50);
        EXPECT_TRUE(ShowsNormally(window)) << form->Name();
        EXPECT_TRUE(form->Visible()) << form->Name();
        form->Hide();
        Wait(50);
    }
}

}  // namespace
}  // namespace erudion::qttest
