// What the program sets after a screen is built reaches the screen: every setter of a window,
// a control or a timer is followed at once (a timer disabled stops firing; a picture changed is
// drawn, and drawn where the box's new settings put it).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

TEST(Setters, TimerStopsStartsAndTakesItsNewInterval) {
    QtQuiz q;
    vcl::TTimer& timer = *q.quiz.Stage(2)->Timer1;
    int ticks = 0;
    timer.OnTimer = [&](vcl::TObject*) { ++ticks; };
    QTimer* running = q.backend.TimerOf(timer);
    ASSERT_TRUE(running);

    timer.SetInterval(100);
    EXPECT_EQ(running->interval(), 100);
    timer.SetEnabled(false);
    EXPECT_FALSE(running->isActive());
    ticks = 0;
    Wait(700);
    EXPECT_EQ(ticks, 0) << "a disabled timer fired";

    timer.SetEnabled(true);
    EXPECT_TRUE(running->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000)) << ticks << " ticks";
}

TEST(Setters, WindowTakesCaptionSizeTitleBarColourAndFont) {
    QtQuiz q;
    vcl::TForm& form = *q.quiz.Form2;
    q.Show(form);
    QWidget* window = q.Window(form);

    form.SetCaption("Другая");
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Другая"));
    form.SetClientSize(500, 200);
    EXPECT_EQ(window->size(), QSize(500, 200));
    EXPECT_EQ(window->maximumSize(), QSize(500, 200)) << "still of a fixed size";
    form.SetBorderIcons({.SystemMenu = true});
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->windowType(), Qt::Dialog) << "still owned by the title window";
    EXPECT_TRUE(window->isVisible()) << "a new title bar hid the window";
    form.SetColor(vcl::TColor::Blue);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 0, 0xFF));
    form.SetFont({"Tahoma", 16, true, vcl::TColor::WindowText});
    EXPECT_EQ(window->font().pixelSize(), 16);
    EXPECT_TRUE(window->font().bold());
}

TEST(Setters, ControlsTakeWhatTheProgramSets) {
    const QColor marker(255, 0, 255);
    QtQuiz q([&](const std::string& name) {
        QImage image;
        if (name == "stage04.jpg") {
            image = QImage(100, 50, QImage::Format_RGB888);
            image.fill(marker);
        }
        return image;
    });
    StageForm& stage = *q.quiz.Stage(1);
    q.Show(stage);
    QWidget* window = q.Window(stage);

    // The picture box: empty (no stage-1 picture here), then a picture centred in it, then at
    // its corner.
    EXPECT_TRUE(Extent(window->grab().toImage(), marker).isNull());
    stage.Image1->SetPicture("stage04.jpg");
    Wait(20);
    EXPECT_EQ(Extent(window->grab().toImage(), marker), QRect(375, 292, 100, 50));
    stage.Image1->SetCenter(false);
    Wait(20);
    EXPECT_EQ(Extent(window->grab().toImage(), marker), QRect(20, 47, 100, 50));

    // A label no longer sized to its text takes its bounds, and its alignment.
    auto* heading = q.Widget<QLabel>(*stage.Label1);
    stage.Label1->SetAutoSize(false);
    stage.Label1->SetBounds(300, 8, 250, 33);
    EXPECT_EQ(heading->geometry(), QRect(300, 8, 250, 33));
    stage.Label1->SetAlignment(vcl::TAlignment::Center);
    EXPECT_TRUE(heading->alignment().testFlag(Qt::AlignHCenter));

    stage.Button1->SetCaption("Дальше");
    EXPECT_EQ(q.Widget<QPushButton>(*stage.Button1)->text(), QString::fromUtf8("Дальше"));

    auto* box = q.Widget<QComboBox>(*q.quiz.Form2->ComboBox1);
    q.quiz.Form2->ComboBox1->SetDropDownCount(3);
    EXPECT_EQ(box->maxVisibleItems(), 3);
}

}  // namespace
}  // namespace erudion::qttest
