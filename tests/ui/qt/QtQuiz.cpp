/*
 * Drives the whole quiz on Qt widgets from inside a test, without the main event loop. Input goes
 * as QTest events to whichever widget has the focus, so Show, which waits for the window to become
 * active, comes before Press and Type. A message box can hold up the code that opened it, so
 * Answering deals with it from a timer; the notice is awaited and clicked by separate calls.
 */
#include "QtQuiz.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/qt/Pictures.h"

namespace erudion::qttest {

namespace {

vcl::QtBackend::PictureSource BuiltIn() {
    // Static, so one store serves every QtQuiz given no pictures of its own and the returned
    // function can use it without a capture.
    static PictureStore store;
    return [](const std::string& name) { return store.Get(name); };
}

testsupport::MessageIcon IconOf(const QMessageBox& box) {
    switch (box.icon()) {
        case QMessageBox::NoIcon:
            return testsupport::MessageIcon::None;
        case QMessageBox::Critical:
            return testsupport::MessageIcon::Error;
        default:
            return testsupport::MessageIcon::Other;
    }
}

}  // namespace

// An empty source tests false and gets the built-in pictures. The forms are made in the body, once
// backend, app and quiz exist.
QtQuiz::QtQuiz(vcl::QtBackend::PictureSource pictures)
    : backend(pictures ? std::move(pictures) : BuiltIn()) {
    quiz.CreateForms();
}

QtQuiz::~QtQuiz() {
    // Nothing of this program may outlive it in the shared QApplication.
    for (vcl::TForm* form : app.Forms())
        if (QWidget* w = Window(*form)) w->hide();
    QApplication::processEvents();
}

void QtQuiz::Show(vcl::TForm& form) {
    form.Show();
    WaitActive(Window(form));
}

std::vector<std::string> QtQuiz::VisibleWindows() const {
    return testsupport::ShowingForms(
        app, [&](const vcl::TForm& form) { return Window(form)->isVisible(); });
}

std::string QtQuiz::FocusedControl(const vcl::TForm& form) const {
    QWidget* window = Window(form);
    // The climb stops at the window's direct child, so a combo box's inner edit line counts as the
    // combo box. With the focus nowhere, or on the window itself, it ends at null.
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != window) w = w->parentWidget();
    return w ? w->objectName().toStdString() : "(none)";
}

void QtQuiz::Press(testsupport::Key key, bool shift) {
    using testsupport::Key;
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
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
            return QTest::keyClick(focus, shift ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        case Key::CtrlShiftF11:
            return QTest::keyClick(focus, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    }
}

void QtQuiz::Type(const std::string& utf8) {
    qttest::Type(QApplication::focusWidget(), QString::fromStdString(utf8));
}

void QtQuiz::Answering(const std::function<void()>& action,
                       const std::function<void(QMessageBox&)>& whileOpen) {
    QTimer watch;
    watch.setInterval(20);
    bool busy = false;
    // The action may be waiting inside a box's own event loop, where this timer still fires. While
    // whileOpen runs events, busy turns further ticks away; the seen property keeps a box from
    // being recorded twice.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || busy || box->property("seen").toBool()) return;
        busy = true;
        box->setProperty("seen", true);
        messages.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                            IconOf(*box), int(box->buttons().size())});
        if (whileOpen) whileOpen(*box);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        busy = false;
    });
    watch.start();
    action();
    // Room for at least one more 20 ms tick, for a box that opens without holding up the action.
    Wait(50);
}

bool QtQuiz::WaitNotice(int ms) {
    return QTest::qWaitFor([&] { return NoticeShowing(); }, ms);
}

void QtQuiz::ClickNoticeOk() {
    if (QWidget* notice = backend.NoticeWindow())
        if (auto* ok = notice->findChild<QPushButton*>()) QTest::mouseClick(ok, Qt::LeftButton);
    Wait(50);
}

void Type(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool WaitActive(QWidget* window) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
}

void Wait(int ms) { QTest::qWait(ms); }

QRect Extent(const QImage& drawn, QColor color) {
    QRect extent;
    // RGB32 stores each pixel as one QRgb, which the cast of the scan line relies on.
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (QColor(line[x]) == color) extent |= QRect(x, y, 1, 1);
    }
    // Null if no pixel matched. Matches at (20, 47) and (829, 586) alone give QRect(20, 47, 810,
    // 540).
    return extent;
}

}  // namespace erudion::qttest
