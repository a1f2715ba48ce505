// Every screen on a real desktop that may be smaller than the screens (a school laptop's
// 1366 x 768, at the system's scale): a screen whose window, frame and all, does not fit the work
// area is drawn smaller, controls, fonts and picture together, until it fits, and centred; one
// that fits is drawn as designed. Run by fit.sh under an X server and a window manager at each
// size and scale of its table; elsewhere skipped. With FIT_SHOTS set, each screen's window and
// the whole desktop are kept there as pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <sstream>
#include <string>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

std::string Text(const QRect& r) {
    std::ostringstream out;
    out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    return out.str();
}

QMargins FrameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Waits until the window manager has framed the window and the window stands centred on the
// work area (at most 10 s); whether it has.
bool Settled(const QWidget& window, const QRect& desk) {
    QElapsedTimer waited;
    waited.start();
    do {
        const QRect outer = window.frameGeometry();
        if (!FrameOf(window).isNull() && std::abs(outer.center().x() - desk.center().x()) <= 1 &&
            std::abs(outer.center().y() - desk.center().y()) <= 1)
            return true;
        Wait(20);
    } while (waited.elapsed() < 10000);
    return false;
}

TEST(FittedScreens, EveryScreenAndEveryControlStandInsideTheWorkArea) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server with a window manager (fit.sh)";
    const QString shots = qEnvironmentVariable("FIT_SHOTS");
    if (!shots.isEmpty()) QDir().mkpath(shots);
    QtQuiz q;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen->availableGeometry();
    for (vcl::TForm* form : q.app.Forms()) {
        const std::string name = form->Name();
        q.Show(*form);
        QWidget* window = q.Window(*form);
        ASSERT_TRUE(window && window->isVisible()) << name;
        EXPECT_TRUE(Settled(*window, desk))
            << name << ": frame " << Text(window->frameGeometry()) << ", work area " << Text(desk);
        const QRect outer = window->frameGeometry();
        EXPECT_TRUE(desk.contains(outer))
            << name << ": frame " << Text(outer) << ", work area " << Text(desk);

        const QSize designed(form->ClientWidth(), form->ClientHeight());
        const QMargins frame = FrameOf(*window);
        const bool fits = designed.grownBy(frame).width() <= desk.width() &&
                          designed.grownBy(frame).height() <= desk.height();
        const double scale = double(window->height()) / designed.height();
        // At a scale factor of a fraction Qt keeps a window's size in whole device pixels: the
        // designed size may come back a pixel less.
        const int rounding =
            window->devicePixelRatioF() == std::floor(window->devicePixelRatioF()) ? 0 : 1;
        if (fits) {
            EXPECT_LE(std::abs(window->width() - designed.width()), rounding)
                << name << " fits, yet is drawn at another size";
            EXPECT_LE(std::abs(window->height() - designed.height()), rounding)
                << name << " fits, yet is drawn at another size";
        } else {
            EXPECT_LT(scale, 1) << name;
            // Proportions kept, within what Qt's rounding to whole device pixels at a scale
            // factor of a fraction loses; and one edge of the work area reached.
            EXPECT_NEAR(window->width(), designed.width() * scale, 2) << name;
            EXPECT_TRUE(outer.width() >= desk.width() - 1 || outer.height() >= desk.height() - 1)
                << name << ": frame " << Text(outer) << ", work area " << Text(desk);
        }

        for (const auto& control : form->Controls()) {
            QWidget* widget = q.Widget(*control);
            if (!widget) continue;
            const std::string what = name + "." + control->Name();
            EXPECT_TRUE(widget->isVisible()) << what;
            EXPECT_TRUE(window->rect().contains(widget->geometry()))
                << what << " at " << Text(widget->geometry()) << " in a window of "
                << Text(window->rect());
            const vcl::TRect& r = control->Bounds();
            if (fits) {
                if (!dynamic_cast<vcl::TLabel*>(control.get())) {
                    EXPECT_EQ(widget->geometry(), QRect(r.Left, r.Top, r.Width, r.Height)) << what;
                }
                EXPECT_EQ(widget->font().pixelSize(), control->Font().Height) << what;
            } else {
                EXPECT_NEAR(widget->x(), r.Left * scale, 2) << what;
                EXPECT_NEAR(widget->y(), r.Top * scale, 2) << what;
                EXPECT_NEAR(widget->font().pixelSize(), control->Font().Height * scale, 1) << what;
            }
        }
        if (!shots.isEmpty()) {
            Wait(100);  // painted
            window->grab().save(shots + "/" + QString::fromStdString(name) + ".png");
            screen->grabWindow(0).save(shots + "/" + QString::fromStdString(name) + "-desktop.png");
        }
        form->Hide();
        Wait(20);
    }
}

}  // namespace
}  // namespace erudion::qttest
