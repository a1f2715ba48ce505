#include "ui/qt/ScreenWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "ui/qt/WindowSystem.h"

namespace vcl {
namespace {

// Whether a minimised window stays down whatever the program sets: on Wayland a program may
// ask to be minimised, never to be restored.
bool MinimiseIsFinal() { return QGuiApplication::platformName().startsWith("wayland"); }

bool iconMade = false;  // ProgramIcon has been made

}  // namespace

QIcon ProgramIcon() {
    static const QIcon icon = [] {
        QIcon sizes;
        // Read as the PNG files they are: left to find out the format itself, Qt would first
        // load every image format plugin it has to ask them, before the title screen shows.
        for (int size : {16, 22, 24, 32, 48, 64, 128}) {
            QImageReader reader(QString(":/icons/erudion-%1.png").arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            sizes.addPixmap(QPixmap::fromImage(reader.read()));
        }
        iconMade = true;
        return sizes;
    }();
    return icon;
}

bool ProgramIconMade() { return iconMade; }

ScreenWindow::ScreenWindow(TForm& form, QWidget* owner, QMargins& knownFrame)
    // An owned screen is a dialog to the window system: that is what carries the owner
    // (WM_TRANSIENT_FOR) to it under X11.
    : QWidget(owner, owner ? Qt::Dialog : Qt::Window), form_(form), knownFrame_(knownFrame) {
    // The first window (the title screen) is on the display before the icon is made: decoding
    // its seven sizes would hold up the first paint by a tenth of all the work that paint costs.
    // It gets the icon as soon as it has painted; every later window carries it from the start.
    if (iconMade) {
        setWindowIcon(ProgramIcon());
        iconGiven_ = true;
    }
}

void ScreenWindow::Present() {
    if (parentWidget()) SkipTaskbar(*this);
    if (!shownBefore_) {
        shownBefore_ = true;
        centring_ = true;
        const QMargins expected = ExpectedFrame(*this);
        const QMargins frame = expected.isNull() ? knownFrame_ : expected;
        if (OnFrame) OnFrame(frame);
        Centre(frame);
    }
    show();
    // Minimised from the window's own side (on Wayland, the title bar Qt draws), the window
    // changes state without the window system saying so to the widget.
    if (QWindow* window = windowHandle(); window && !watchingState_) {
        watchingState_ = true;
        connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized) QTimer::singleShot(0, this, [this] { ComeBack(); });
        });
    }
}

void ScreenWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    form_.Application().Dispatch([this](TObject*) { form_.CloseRequest(); }, &form_);
}

void ScreenWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] { ComeBack(); });
    QWidget::changeEvent(event);
}

bool ScreenWindow::Minimised() const {
    return isMinimized() ||
           (windowHandle() && windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
}

void ScreenWindow::ComeBack() {
    if (!isVisible() || !Minimised()) return;
    if (MinimiseIsFinal()) {
        // The window system keeps the window down whatever its state says: a window shown
        // afresh is one it has never minimised.
        hide();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (QWindow* window = windowHandle()) window->setWindowStates(Qt::WindowNoState);
        show();
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

bool ScreenWindow::event(QEvent* event) {
    // The window system reports the frame once it has framed the window: if it differs from the
    // one assumed, the window is centred again, once. Most window managers have framed a window
    // by the time it is first active; one that frames it later (mutter, for Xwayland's windows)
    // is waited for a moment longer.
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && !iconGiven_) {
        iconGiven_ = true;
        QTimer::singleShot(0, this, [this] { setWindowIcon(ProgramIcon()); });
    }
    if (centring_ &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)) {
        if (CentreInFrame()) {
            centring_ = false;
        } else if (type == QEvent::WindowActivate) {
            centring_ = false;
            AwaitFrame(kFrameWaits);
        }
    }
    return QWidget::event(event);
}

bool ScreenWindow::CentreInFrame() {
    const QMargins frame = Frame();
    if (frame.isNull()) return false;
    knownFrame_ = frame;
    if (frame != centredWith_) {
        if (OnFrame) OnFrame(frame);
        Centre(frame);
    }
    return true;
}

void ScreenWindow::AwaitFrame(int tries) {
    QTimer::singleShot(kFrameWait, this, [this, tries] {
        if (!CentreInFrame() && tries > 1) AwaitFrame(tries - 1);
    });
}

QMargins ScreenWindow::Frame() const {
    // The window manager's word where it has one (Qt may not have read it again yet).
    if (const QMargins told = FrameNow(const_cast<ScreenWindow&>(*this)); !told.isNull())
        return told;
    const QRect outer = frameGeometry(), inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect ScreenWindow::WorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Places the window so that, with `frame` round it, it stands in the middle of the desktop's
// work area.
void ScreenWindow::Centre(QMargins frame) {
    const QRect desk = WorkArea();
    if (desk.isEmpty()) return;
    const QSize outer = size().grownBy(frame);
    centredWith_ = frame;
    setGeometry(QRect(desk.topLeft() + QPoint((desk.width() - outer.width()) / 2 + frame.left(),
                                              (desk.height() - outer.height()) / 2 + frame.top()),
                      size()));
}

}  // namespace vcl
