// Every screen and every control against the designed layout: window size and settings, title
// bar hints, place, size, font and colour of each control. One table, one row per screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

const QColor kBlack(0, 0, 0), kRed(255, 0, 0), kBlue(0, 0, 255);

// One expected control, found on the screen by its object name. Font and colour are compared for
// pictures and edit boxes too, so their rows carry real values there; a label's width stays 0
// because the test measures the text instead.
struct ControlRow {
    const char* name;
    QRect bounds;  // labels: left, top and height; their width is that of their text
    int pixels;    // font character height
    bool bold;
    QColor color;
    QString text;  // labels and buttons
};

// One expected screen. The single systemMenu value is compared with both the system menu hint and
// the close button hint, so the two must come and go together.
struct ScreenRow {
    std::string form;
    QString caption;
    QSize client;
    bool systemMenu;
    std::vector<ControlRow> controls;
};

// Stage k lives on form k + 2: stage 1 gives "Form3" and stage 20 gives "Form22". Only stage 1
// starts with a clock as its caption, while stage 2, for example, is still titled "Form4". The
// system menu belongs to stage 4 alone, which is "Form6".
ScreenRow StageRow(int stage) {
    const QString heading = QString::fromUtf8("Этап №") + QString::number(stage);
    return {"Form" + std::to_string(stage + 2),
            stage == 1 ? QString("00:00:00") : QString("Form%1").arg(stage + 2),
            {854, 668},
            stage == 4,
            {{"Image1", {20, 47, 810, 540}, 11, false, kBlack, {}},
             {"Label1", {352, 8, 0, 33}, 27, false, kRed, heading},
             {"Label2", {20, 608, 0, 33}, 27, false, kBlack, QString::fromUtf8("Ключевое слово:")},
             {"Edit1", {239, 605, 484, 41}, 27, false, kBlue, {}},
             {"Button1", {740, 608, 90, 33}, 16, true, kBlack, QString::fromUtf8("Далее")},
             {"Button2", {740, 8, 90, 33}, 16, true, kBlack, QString::fromUtf8("Выход")}}};
}

// Builds 23 rows: the title screen, registration, twenty stages and the final screen. A control
// added to a screen needs a row here, because the test also compares the number of controls.
std::vector<ScreenRow> Screens() {
    std::vector<ScreenRow> rows;
    rows.push_back(
        {"Form1",
         QString::fromUtf8("Эрудион 2012"),
         {854, 588},
         false,
         {{"Image1", {80, 56, 689, 457}, 11, false, kBlack, {}},
          {"Label1", {304, 8, 0, 33}, 27, true, kRed, QString::fromUtf8("Эрудион 2012")},
          {"Button1", {216, 529, 150, 33}, 16, true, kBlack, QString::fromUtf8("Регистрация")},
          {"Button2", {496, 529, 150, 33}, 16, true, kBlack, QString::fromUtf8("Выход")}}});
    rows.push_back(
        {"Form2",
         QString::fromUtf8("Регистрация участника (команды)"),
         {436, 159},
         false,
         {{"Label1",
           {16, 8, 0, 13},
           11,
           false,
           kBlack,
           QString::fromUtf8("Фамилия Имя (несколько участников через запятую)")},
          {"Edit1", {16, 27, 401, 21}, 11, false, kBlack, {}},
          {"Label2", {16, 54, 0, 13}, 11, false, kBlack, QString::fromUtf8("Класс")},
          {"ComboBox1", {16, 73, 66, 21}, 11, false, kBlack, {}},
          {"Label3", {128, 54, 0, 13}, 11, false, kBlack, QString::fromUtf8("Номер школы")},
          {"Edit2", {128, 73, 121, 21}, 11, false, kBlack, {}},
          {"Button1", {112, 112, 100, 25}, 11, false, kBlack, QString::fromUtf8("Пройти эрудион")},
          {"Button2", {240, 112, 100, 25}, 11, false, kBlack, QString::fromUtf8("Выход")}}});
    for (int k = 1; k <= 20; ++k) rows.push_back(StageRow(k));
    rows.push_back(
        {"Form23",
         QString::fromUtf8("Эрудион завершен!"),
         {854, 668},
         false,
         {{"Image1", {20, 47, 810, 540}, 11, false, kBlack, {}},
          {"Label2", {20, 608, 0, 33}, 27, false, kBlack, QString::fromUtf8("Затраченное время:")},
          {"Label1", {292, 608, 0, 33}, 27, false, kBlack, "00:00:00"},
          {"Button2", {740, 8, 90, 33}, 16, true, kBlack, QString::fromUtf8("Выход")}}});
    return rows;
}

// Lets GoogleTest show a failing parameter as its form name instead of dumping the bytes of the
// row.
void PrintTo(const ScreenRow& row, std::ostream* out) { *out << row.form; }

class Layout : public ::testing::TestWithParam<ScreenRow> {};

// Each row gets a quiz of its own. Settings that exist from creation are checked first; place,
// visibility and window handles are checked after Show().
TEST_P(Layout, WindowAndControlsAsDesigned) {
    const ScreenRow& row = GetParam();
    QtQuiz q;
    vcl::TForm& form = *q.Form(row.form);
    QWidget* window = q.Window(form);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), row.caption);

    // Fixed client size, button-face background, the window font.
    EXPECT_EQ(window->size(), row.client);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), row.client);
    EXPECT_EQ(window->maximumSize(), row.client);
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(window->font().pixelSize(), 11);
    // QFontInfo describes the font really in use, not the one asked for, so this fails where
    // Tahoma is missing and another font is substituted.
    EXPECT_EQ(QFontInfo(window->font()).family(), "Tahoma");

    // Title bar: the caption alone; the stage-4 screen adds its system menu and close box.
    const Qt::WindowFlags flags = window->windowFlags();
    // Holds for dialogs as well, since Qt::Dialog contains the Qt::Window bit; the exact type is
    // compared further down through windowType().
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    // Without this hint Qt adds its default title bar buttons, whatever the other hints say.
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
    // Half of the free space goes to the left and above, in whole pixels: a frame of 860 x 700 on
    // a work area of 1280 x 720 stands 210 from its left edge and 10 from its top.
    EXPECT_EQ(frame.topLeft(), desk.topLeft() + QPoint((desk.width() - frame.width()) / 2,
                                                       (desk.height() - frame.height()) / 2))
        << "the frame's place on a desk of " << desk.width() << " x " << desk.height();
    if (row.form != "Form1") {
        // A widget has no window handle until its native window is created, so this has to follow
        // Show().
        ASSERT_TRUE(window->windowHandle());
        EXPECT_EQ(window->windowHandle()->transientParent(), title->windowHandle());
    }

    for (const ControlRow& c : row.controls) {
        SCOPED_TRACE(c.name);
        QWidget* w = window->findChild<QWidget*>(c.name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QFontInfo(w->font()).family(), "Tahoma");
        // pixelSize() is -1 for a font set in points, so this also proves that the size is given
        // in pixels and does not vary with the screen's DPI.
        EXPECT_EQ(w->font().pixelSize(), c.pixels);
        EXPECT_EQ(w->font().bold(), c.bold);
        // The colour is read through the role the widget draws its text with, as labels and
        // buttons use different palette entries.
        EXPECT_EQ(w->palette().color(w->foregroundRole()), c.color);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Sized to its text, keeping its left edge and at least the designed height.
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(w->pos(), c.bounds.topLeft());
            // The expected width comes from the control's own font, so it follows the font metrics
            // of the machine running the test.
            EXPECT_EQ(w->width(), QFontMetrics(w->font()).horizontalAdvance(c.text));
            EXPECT_EQ(w->height(), c.bounds.height());
        } else {
            EXPECT_EQ(w->geometry(), c.bounds);
            // Pictures, edit boxes and the combo box fail this cast, so the empty text in their
            // rows is never compared.
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_EQ(button->text(), c.text);
            }
        }
    }
    // Every control is listed above: nothing more stands on the screen.
    int controls = 0;
    // Only direct children count, which leaves out the edit line inside a combo box. Windows are
    // skipped because the other screens are children of the title screen's window and would
    // otherwise be counted as its controls.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls += !w->isWindow();
    EXPECT_EQ(controls, int(row.controls.size()));

    // Stage screens: one precise one-second timer, running from creation.
    const auto& timers = form.Timers();
    // Leaves "Form3" to "Form22", the stage screens; the title, registration and final screens
    // must own no timer.
    if (row.form.size() > 4 && row.form != "Form23" && row.form != "Form1" && row.form != "Form2") {
        ASSERT_EQ(timers.size(), 1u);
        QTimer* timer = q.backend.TimerOf(*timers[0]);
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->interval(), 1000);
        // Qt's default coarse timer may be off by 5%, which is 50 ms on a one-second interval.
        EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
        EXPECT_TRUE(timer->isActive());
    } else {
        EXPECT_TRUE(timers.empty());
    }
}

// The form name becomes the test's suffix, so it must be unique among the rows and made of letters
// and digits, as in "Form6".
INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::ValuesIn(Screens()),
                         [](const auto& info) { return info.param.form; });

TEST(LayoutClassBox, EditableEightVisibleFilledByRegistration) {
    QtQuiz q;
    auto* box = q.Widget<QComboBox>(*q.quiz.Form2->ComboBox1);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->maxVisibleItems(), 8);
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, box), 0)
        << "a menu-style popup would ignore the visible count";
    // The list is still empty here; the click on the title screen's Button1 below is what fills
    // it.
    EXPECT_EQ(box->count(), 0);

    q.Show(*q.quiz.Form1);
    QTest::mouseClick(q.Widget(*q.quiz.Form1->Button1), Qt::LeftButton);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, QString("1 2 3 4 5 6 7 8 9 10 11").split(' '));
    // QComboBox selects the first entry added to an empty list, which would show "1", so the
    // filling has to leave the text blank for the participant to choose.
    EXPECT_EQ(box->currentText(), "");
}

}  // namespace
}  // namespace erudion::qttest
