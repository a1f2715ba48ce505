// Every screen and every control against the designed layout (tests/support/ScreenLayout.h, the
// table the Windows build's test reads too): window size and settings, title bar hints, kind,
// place, size, font and colour of each control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "QtQuiz.h"
#include "support/ScreenLayout.h"

namespace erudion::qttest {
namespace {

using testsupport::ControlKind;
using testsupport::ControlLayout;
using testsupport::ScreenLayout;

QRect Rect(const testsupport::Box& box) { return {box.left, box.top, box.width, box.height}; }

QColor Colour(testsupport::TextColour colour) {
    switch (colour) {
        case testsupport::TextColour::Red:
            return {255, 0, 0};
        case testsupport::TextColour::Blue:
            return {0, 0, 255};
        default:
            return {0, 0, 0};
    }
}

ControlKind KindOf(QWidget* w) {
    if (qobject_cast<QLabel*>(w)) return ControlKind::Label;
    if (qobject_cast<QLineEdit*>(w)) return ControlKind::Edit;
    if (qobject_cast<QComboBox*>(w)) return ControlKind::ComboBox;
    if (qobject_cast<QPushButton*>(w)) return ControlKind::Button;
    return ControlKind::Picture;
}

class Layout : public ::testing::TestWithParam<ScreenLayout> {};

TEST_P(Layout, WindowAndControlsAsDesigned) {
    const ScreenLayout& row = GetParam();
    QtQuiz q;
    vcl::TForm& form = *q.Form(row.form);
    QWidget* window = q.Window(form);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle().toStdString(), row.caption);

    // Fixed client size, button-face background, the window font.
    const QSize client(row.width, row.height);
    EXPECT_EQ(window->size(), client);
    EXPECT_EQ(window->minimumSize(), client);
    EXPECT_EQ(window->maximumSize(), client);
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(window->font()).family(), "Tahoma");

    // Title bar: the caption alone; the stage-4 screen adds its system menu and close box.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), row.systemMenu);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), row.systemMenu);

    // Every screen but the title screen belongs to the title screen's window, and is a dialog
    // to the window system (which is what carries the owner to it under X11).
    QWidget* title = q.Window(*q.quiz.Form1);
    EXPECT_EQ(window->parentWidget(), row.form == "Form1" ? nullptr : title);
    EXPECT_EQ(window->windowType(), row.form == "Form1" ? Qt::Window : Qt::Dialog);

    q.Show(form);
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole window, frame and all, centred on the desktop's work area when first shown.
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.topLeft(), desk.topLeft() + QPoint((desk.width() - frame.width()) / 2,
                                                       (desk.height() - frame.height()) / 2))
        << "the frame's place on a desk of " << desk.width() << " x " << desk.height();
    if (row.form != "Form1") {
        ASSERT_TRUE(window->windowHandle());
        EXPECT_EQ(window->windowHandle()->transientParent(), title->windowHandle());
    }

    for (const ControlLayout& c : row.controls) {
        SCOPED_TRACE(c.name);
        QWidget* w = window->findChild<QWidget*>(c.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(KindOf(w), c.kind);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QFontInfo(w->font()).family(), "Tahoma");
        EXPECT_EQ(w->font().pixelSize(), c.pixels);
        EXPECT_EQ(w->font().bold(), c.bold);
        EXPECT_EQ(w->palette().color(w->foregroundRole()), Colour(c.colour));
        const QString text = QString::fromStdString(c.text);
        const QRect bounds = Rect(c.bounds);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Sized to its text, keeping its left edge and at least the designed height.
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(w->pos(), bounds.topLeft());
            EXPECT_EQ(w->width(), QFontMetrics(w->font()).horizontalAdvance(text));
            EXPECT_EQ(w->height(), bounds.height());
        } else {
            EXPECT_EQ(w->geometry(), bounds);
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_EQ(button->text(), text);
            }
        }
    }
    // Every control is listed above: nothing more stands on the screen.
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls += !w->isWindow();
    EXPECT_EQ(controls, int(row.controls.size()));

    // Stage screens: one precise one-second timer, running from creation.
    const auto& timers = form.Timers();
    if (row.form.size() > 4 && row.form != "Form23" && row.form != "Form1" && row.form != "Form2") {
        ASSERT_EQ(timers.size(), 1u);
        QTimer* timer = q.backend.TimerOf(*timers[0]);
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->interval(), 1000);
        EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
        EXPECT_TRUE(timer->isActive());
    } else {
        EXPECT_TRUE(timers.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::ValuesIn(testsupport::ScreenLayouts()),
                         [](const auto& info) { return info.param.form; });

TEST(LayoutClassBox, EditableEightVisibleFilledByRegistration) {
    QtQuiz q;
    auto* box = q.Widget<QComboBox>(*q.quiz.Form2->ComboBox1);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->maxVisibleItems(), 8);
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, box), 0)
        << "a menu-style popup would ignore the visible count";
    EXPECT_EQ(box->count(), 0);

    q.Show(*q.quiz.Form1);
    QTest::mouseClick(q.Widget(*q.quiz.Form1->Button1), Qt::LeftButton);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, QString("1 2 3 4 5 6 7 8 9 10 11").split(' '));
    EXPECT_EQ(box->currentText(), "");
}

}  // namespace
}  // namespace erudion::qttest
