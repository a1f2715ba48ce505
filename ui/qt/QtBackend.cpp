#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "ui/qt/ControlPeers.h"
#include "ui/qt/ScreenWindow.h"
#include "ui/qt/SignalWatch.h"
#include "ui/qt/WindowSystem.h"

namespace vcl {

QString ToQt(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string FromQt(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A timer: fires its event every Interval while it is enabled, following each change at once
// (a timer disabled stops; a new interval starts counting afresh, as a running timer does when
// its interval is set).
class QtBackend::TimerPeer : public TPeer {
  public:
    explicit TimerPeer(TTimer& timer) : timer_(timer) {
        qtimer_.setTimerType(Qt::PreciseTimer);
        TApplication& app = timer.Owner().Application();
        QObject::connect(&qtimer_, &QTimer::timeout,
                         [&app, &timer] { app.Dispatch(timer.OnTimer, &timer); });
        timer.SetPeer(this);
        StateChanged();
    }

    const TTimer& Timer() const { return timer_; }
    QTimer& QtTimer() { return qtimer_; }

    void StateChanged() override {
        if (qtimer_.interval() != timer_.Interval()) qtimer_.setInterval(timer_.Interval());
        if (timer_.Enabled() && !qtimer_.isActive()) qtimer_.start();
        if (!timer_.Enabled() && qtimer_.isActive()) qtimer_.stop();
    }

  private:
    TTimer& timer_;
    QTimer qtimer_;
};

// A screen: its window with the peers of its controls, built when first needed (shown, or
// looked at), and the peers of its timers, which run from creation.
class QtBackend::FormPeer : public TPeer {
  public:
    FormPeer(QtBackend& backend, TForm& form, FormPeer* owner)
        : backend_(backend), form_(form), owner_(owner) {
        for (const auto& timer : form.Timers())
            timers_.push_back(std::make_unique<TimerPeer>(*timer));
        form.SetPeer(this);
    }

    // The screens may be gone by now (they belong to the application): touch nothing of them.
    ~FormPeer() override { controls_.clear(); }

    const TForm& Form() const { return form_; }

    QWidget* Window() {
        Build();
        return window_.get();
    }
    // The window if it is built; null if not yet.
    QWidget* BuiltWindow() const { return window_.get(); }
    // The window if it is built and showing.
    QWidget* ShowingWindow() const {
        return window_ && window_->isVisible() ? window_.get() : nullptr;
    }

    QWidget* WidgetOf(const TControl& control) {
        Build();
        for (const auto& peer : controls_)
            if (&peer->Control() == &control) return peer->Widget();
        return nullptr;
    }

    QTimer* TimerOf(const TTimer& timer) const {
        for (const auto& peer : timers_)
            if (&peer->Timer() == &timer) return &peer->QtTimer();
        return nullptr;
    }

    void StateChanged() override {
        if (!window_) {
            if (form_.Visible()) Build();  // else nothing on screen to keep in step yet
            return;
        }
        UpdateWindow();
        if (form_.Visible() == window_->isVisible()) return;
        if (!form_.Visible()) {
            window_->hide();
            return;
        }
        window_->Present();
        // Qt names the owner the window had when it maps it; exam mode's is named again.
        backend_.KeepAboveBackdrop(*window_);
        window_->raise();
        window_->activateWindow();
        if (TControl* first = form_.ActiveControl())
            if (QWidget* w = WidgetOf(*first)) w->setFocus(Qt::ActiveWindowFocusReason);
    }

  private:
    void Build() {
        if (window_) return;
        window_ = std::make_unique<ScreenWindow>(form_, owner_ ? owner_->Window() : nullptr,
                                                 backend_.knownFrame_);
        window_->setObjectName(ToQt(form_.Name()));
        // The screen's name as the X11 window role: lets the window system (and the end-to-end
        // tests) tell the screens apart; stage captions are all clocks.
        window_->setWindowRole(ToQt(form_.Name()));
        window_->setAutoFillBackground(true);
        window_->OnFrame = [this](QMargins frame) { Fit(frame); };
        backend_.KeepAboveBackdrop(*window_);
        // Sized for the frame screens had so far before the window is made: a window system's
        // window, once made, takes a new size less readily (Qt's offscreen platform says so).
        scale_ = FittingScale(backend_.knownFrame_);
        for (const auto& control : form_.Controls())
            if (auto peer = MakeControlPeer(*control, *window_, backend_.pictures_, scale_))
                controls_.push_back(std::move(peer));
        SetTabOrder();
        // The screen's shortcuts, wherever its focus is: Ctrl+Shift and a function key.
        for (const auto& [key, handler] : form_.Shortcuts()) {
            const TShortcut pressed = key;
            auto* shortcut = new QShortcut(
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_F1 + pressed.functionKey - 1)),
                window_.get());
            QObject::connect(shortcut, &QShortcut::activated,
                             [this, pressed] { form_.PressShortcut(pressed); });
        }
        StateChanged();
    }

    // The factor that makes the window, with `frame` round it, fit the work area: 1 where it
    // fits as designed; else smaller, proportions kept. Controls, fonts and pictures follow.
    void Fit(QMargins frame) {
        const double scale = FittingScale(frame);
        if (scale == scale_) return;
        scale_ = scale;
        UpdateWindow();
        for (const auto& peer : controls_) peer->StateChanged();
    }
    double FittingScale(QMargins frame) const {
        const QRect desk = ScreenWindow::WorkArea();
        const int width = form_.ClientWidth(), height = form_.ClientHeight();
        const int roomX = desk.width() - frame.left() - frame.right();
        const int roomY = desk.height() - frame.top() - frame.bottom();
        double scale = 1;
        if (!desk.isEmpty() && width > 0 && height > 0 && (width > roomX || height > roomY))
            scale = std::clamp(std::min(double(roomX) / width, double(roomY) / height),
                               kSmallestScale, 1.0);
        return scale;
    }
    // Below this a screen is not worth reading: it stays this large and overflows.
    static constexpr double kSmallestScale = 0.25;

    // The window's own settings, as the screen has them now. Only what differs is passed on:
    // the caption changes every second, and a new font lays out every widget again.
    void UpdateWindow() {
        const QString caption = ToQt(form_.Caption());
        if (window_->windowTitle() != caption) window_->setWindowTitle(caption);
        const QSize client(Scaled(form_.ClientWidth(), scale_),
                           Scaled(form_.ClientHeight(), scale_));
        if (window_->minimumSize() != client || window_->maximumSize() != client)
            window_->setFixedSize(client);
        // The caption alone; a system menu brings the close box.
        Qt::WindowFlags flags =
            window_->windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (form_.BorderIcons().SystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (window_->windowFlags() != flags) {
            const bool showing = window_->isVisible();
            window_->setWindowFlags(flags);  // which hides a window showing
            if (showing) window_->show();
        }
        const QFont font = FontOf(form_.Font(), scale_);
        if (window_->font() != font) window_->setFont(font);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, ColorOf(form_.Color()));
        if (window_->palette() != palette) window_->setPalette(palette);
    }

    void SetTabOrder() {
        std::vector<ControlPeer*> order;
        for (const auto& peer : controls_) {
            if (peer->Control().TabOrder() >= 0)
                order.push_back(peer.get());
            else
                peer->Widget()->setFocusPolicy(Qt::NoFocus);
        }
        std::sort(order.begin(), order.end(), [](ControlPeer* a, ControlPeer* b) {
            return a->Control().TabOrder() < b->Control().TabOrder();
        });
        for (size_t i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
    }

    QtBackend& backend_;
    TForm& form_;
    FormPeer* owner_;  // the main window's peer; null for the main window itself
    std::vector<std::unique_ptr<TimerPeer>> timers_;
    std::unique_ptr<ScreenWindow> window_;
    std::vector<std::unique_ptr<ControlPeer>> controls_;
    double scale_ = 1;  // the window's, its controls' and fonts' (Fit)
};

// Every way the program is ended from outside while the main loop runs, led to
// OnSessionEnd (QtBackend.h); the earlier request to save, to OnSessionEnding.
class QtBackend::SessionWatch : public QObject {
  public:
    explicit SessionWatch(QtBackend& backend)
        : backend_(backend), signals_([this](int) { End(); }) {
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (backend_.OnSessionEnding) backend_.OnSessionEnding();
        });
        static const bool registered = std::atexit(EndOnExit) == 0;
        (void)registered;
        running_ = this;
    }
    ~SessionWatch() override { running_ = nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) {
            End();
            return true;
        }
        return false;
    }

  private:
    // The process ends by exit() while the loop runs: the display has gone.
    static void EndOnExit() {
        if (SessionWatch* watch = std::exchange(running_, nullptr))
            if (watch->backend_.OnSessionEnd) watch->backend_.OnSessionEnd();
    }

    void End() {
        running_ = nullptr;
        if (backend_.OnSessionEnd) backend_.OnSessionEnd();
        // This ends every loop, a message's included.
        QCoreApplication::exit(0);
    }

    static inline SessionWatch* running_ = nullptr;
    QtBackend& backend_;
    erudion::SignalWatch signals_;
};

// The notice (TBackend::ShowNotice): a tool window over the screens, shown without activation,
// that accepts no focus, nor does its OK button: a click on it closes the notice and leaves the
// keyboard where it was. It is owned by the main window, as the screens are, so the window
// system keeps it with them.
class QtBackend::Notice : public QWidget {
  public:
    explicit Notice(QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                             Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName("Notice");
        setWindowRole("Notice");
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        text_ = new QLabel(this);
        text_->setTextFormat(Qt::PlainText);
        text_->setWordWrap(true);
        text_->setFixedWidth(400);
        ok_ = new QPushButton("OK", this);
        ok_->setFocusPolicy(Qt::NoFocus);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text_);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        QObject::connect(ok_, &QPushButton::clicked, this, [this] {
            hide();
            if (auto closed = std::exchange(closed_, nullptr)) closed();
        });
    }

    // Puts the notice up near `screen` (the window in front; null: none is): under it if the
    // desk has room there, else over its top edge, so the answer box stays in view.
    void Show(const QString& title, const QString& text, std::function<void()> closed,
              QWidget* screen) {
        setWindowTitle(title);
        text_->setText(text);
        closed_ = std::move(closed);
        adjustSize();
        if (screen) {
            // move() places the frame. The notice's own frame is not known before it first shows:
            // the screen's stands in for it.
            const QRect frame = screen->frameGeometry();
            const QRect desk = screen->screen() ? screen->screen()->availableGeometry() : frame;
            const int left = std::max(desk.left(), frame.center().x() - width() / 2);
            int top = frame.bottom() + 1;
            if (top + height() + (frame.height() - screen->height()) > desk.bottom())
                top = screen->geometry().top();
            move(left, top);
        }
        show();
        raise();
    }

  private:
    QLabel* text_;
    QPushButton* ok_;
    std::function<void()> closed_;
};

// Exam mode's hold (TBackend::HoldScreen). A backdrop covers the whole desktop, every monitor
// and its panels; the program's windows are its own (WM_TRANSIENT_FOR), so the window manager
// keeps them above it and raises them with it, and with them in front it stands in the
// full-screen layer, over every panel. The keyboard is held (HoldKeyboard): the window manager
// never hears Alt+Tab and the like, and what still comes to the program of them is swallowed
// here. Twice a second the backdrop is raised again, the keyboard held again (a drop-down list
// takes it for as long as it is open; it is left alone then) and, when another program has
// taken the focus, the screen in front given it back. Everything goes with the hold, and with
// the process: the X server lets go of a dead client's grab and windows.
class QtBackend::Hold : public QObject {
  public:
    Hold(QtBackend& backend, std::function<void()> emergencyKey)
        : backend_(backend),
          emergencyKey_(std::move(emergencyKey)),
          backdrop_(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus) {
        backdrop_.setObjectName("Backdrop");
        backdrop_.setWindowRole("Backdrop");
        backdrop_.setWindowTitle(QStringLiteral("Эрудион"));
        backdrop_.setAttribute(Qt::WA_ShowWithoutActivating);
        backdrop_.setFocusPolicy(Qt::NoFocus);
        backdrop_.setAutoFillBackground(true);
        QPalette palette = backdrop_.palette();
        palette.setColor(QPalette::Window, kBackdropColour);
        backdrop_.setPalette(palette);
        SkipTaskbar(backdrop_);
        const QList<QScreen*> screens = QGuiApplication::screens();
        QRect desktop;
        for (QScreen* screen : screens) desktop = desktop.united(screen->geometry());
        backdrop_.setGeometry(desktop);
        // One monitor: the window manager's full screen, which it never shrinks to the work
        // area. Several: one window over them all, frameless, where the window manager puts it.
        // (showFullScreen would also ask for the focus the backdrop never takes.)
        if (screens.size() == 1) backdrop_.setWindowState(Qt::WindowFullScreen);
        backdrop_.show();
        qApp->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Keep(); });
        timer_.start(kKeepInterval);
        Keep();
    }

    ~Hold() override {
        timer_.stop();
        qApp->removeEventFilter(this);
        ReleaseKeyboard();
        for (const QPointer<QWidget>& window : owned_)
            if (window) Disown(*window);
    }

    // A window of the program's, kept above the backdrop from now on.
    // Called again once it is mapped: Qt names its own owner then.
    void Own(QWidget& window) {
        if (std::find(owned_.begin(), owned_.end(), &window) == owned_.end())
            owned_.emplace_back(&window);
        window.winId();  // its native window made, to carry the owner
        window.windowHandle()->setTransientParent(backdrop_.windowHandle());
        SetOwner(window, &backdrop_);
        if (window.isVisible()) window.raise();
    }

    QWidget* Backdrop() { return &backdrop_; }

    static constexpr QColor kBackdropColour{0x1f, 0x3a, 0x5f};
    static constexpr int kKeepInterval = 500;  // ms

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
            event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        const int k = key->key();
        if (k == Qt::Key_F12 && (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier) &&
            !(mods & Qt::AltModifier)) {
            // Called after the event has gone: the window it opens is shown from the loop.
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                QTimer::singleShot(0, this, [this] { emergencyKey_(); });
            return true;
        }
        return Taken(k, mods);
    }

  private:
    // The keys that switch programs or open the system's menus.
    static bool Taken(int k, Qt::KeyboardModifiers mods) {
        if (k == Qt::Key_Meta || k == Qt::Key_Super_L || k == Qt::Key_Super_R ||
            k == Qt::Key_Hyper_L || k == Qt::Key_Hyper_R || (mods & Qt::MetaModifier))
            return true;
        if ((mods & Qt::AltModifier) &&
            (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape || k == Qt::Key_F4))
            return true;
        return (mods & Qt::ControlModifier) && k == Qt::Key_Escape;
    }

    void Disown(QWidget& window) {
        QWidget* owner = window.parentWidget();
        window.windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
        SetOwner(window, owner);
    }

    void Keep() {
        // A drop-down list holds the keyboard and lies over everything while it is open.
        if (QApplication::activePopupWidget()) return;
        backdrop_.raise();
        QWidget* front = nullptr;
        for (const auto& form : backend_.forms_)
            if (QWidget* window = form->ShowingWindow()) front = window;
        if (QWidget* modal = QApplication::activeModalWidget()) front = modal;
        if (front) front->raise();
        if (QWidget* notice = backend_.NoticeWindow()) notice->raise();
        if (front && !QApplication::activeWindow()) front->activateWindow();
        HoldKeyboard(backdrop_);
    }

    QtBackend& backend_;
    std::function<void()> emergencyKey_;
    QWidget backdrop_;
    QTimer timer_;
    std::vector<QPointer<QWidget>> owned_;
};

namespace {

// Runs `then` once on the event loop after its window's first paint; deletes itself.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget& window, std::function<void()> then)
        : QObject(&window), then_(std::move(then)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, std::exchange(then_, nullptr));
            deleteLater();
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

}  // namespace

QtBackend::QtBackend()
    : store_(std::make_unique<erudion::PictureStore>()),
      pictures_([this](const std::string& name) { return store_->Get(name); }) {}

QtBackend::QtBackend(PictureSource pictures) : pictures_(std::move(pictures)) {}

QtBackend::~QtBackend() {
    activation_.reset();
    hold_.reset();
    notice_.reset();
    // Owned screens first, the main window last.
    while (!forms_.empty()) forms_.pop_back();
}

void QtBackend::FormCreated(TForm& form) {
    if (forms_.empty()) WatchActivation(form.Application());
    forms_.push_back(
        std::make_unique<FormPeer>(*this, form, forms_.empty() ? nullptr : forms_.front().get()));
}

// Whether a window of the program is the active one, as Qt tells it: its application state.
// When a screen gives way to the next (hidden, then the next shown), Qt may have no focus window
// for a moment, and say so: a loss is told only once it has lasted kPassingLoss, as having begun
// when Qt said it; one that ends sooner was the focus passing between the program's windows.
void QtBackend::WatchActivation(TApplication& application) {
    if (!qApp) return;
    activation_ = std::make_unique<QTimer>();
    activation_->setSingleShot(true);
    activation_->setInterval(kPassingLoss);
    QObject::connect(activation_.get(), &QTimer::timeout, activation_.get(),
                     [this, &application] { application.SetActive(false, lostAt_); });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, activation_.get(),
                     [this, &application](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             if (activation_->isActive())
                                 activation_->stop();
                             else
                                 application.SetActive(true);
                         } else if (application.Active() && !activation_->isActive()) {
                             lostAt_ = application.Time().Now();
                             activation_->start();
                         }
                     });
}

void QtBackend::Run() {
    if (!QCoreApplication::instance()) return;
    std::optional<SessionWatch> watch;
    if (OnSessionEnd || OnSessionEnding) watch.emplace(*this);
    QApplication::exec();
}

void QtBackend::AfterFirstPaint(const TForm& form, std::function<void()> then) {
    if (QWidget* window = WindowOf(form)) new FirstPaint(*window, std::move(then));
}

void QtBackend::WhileBusy(const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work();
    QApplication::restoreOverrideCursor();
}

void QtBackend::Quit() {
    // Ends every running loop, the main one and that of any message still open.
    QCoreApplication::exit(0);
}

void QtBackend::ShowMessage(const std::string& title, const std::string& text, bool error) {
    QWidget* parent = nullptr;
    for (const auto& form : forms_)
        if (QWidget* window = form->ShowingWindow()) parent = window;
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQt(title), ToQt(text),
                    QMessageBox::Ok, parent);
    box.setWindowIcon(ProgramIcon());
    box.setWindowModality(Qt::ApplicationModal);
    // Ctrl+C copies the message, as a message of Windows does, so that whoever sees it can pass
    // it on word for word.
    QShortcut copy(QKeySequence::Copy, &box);
    QObject::connect(&copy, &QShortcut::activated, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + "\n" + rule + box.text() +
                                              "\n" + rule + box.button(QMessageBox::Ok)->text() +
                                              "\n" + rule);
    });
    box.exec();
}

void QtBackend::ShowNotice(const std::string& title, const std::string& text,
                           std::function<void()> closed) {
    QWidget* front = nullptr;
    for (const auto& form : forms_)
        if (QWidget* window = form->ShowingWindow()) front = window;
    if (!notice_)
        notice_ = std::make_unique<Notice>(forms_.empty() ? nullptr : forms_.front()->Window());
    notice_->Show(ToQt(title), ToQt(text), std::move(closed), front);
    KeepAboveBackdrop(*notice_);
}

void QtBackend::HoldScreen(std::function<void()> emergencyKey) {
    if (!QCoreApplication::instance() || hold_) return;
    hold_ = std::make_unique<Hold>(*this, std::move(emergencyKey));
    for (const auto& form : forms_)
        if (QWidget* window = form->BuiltWindow()) hold_->Own(*window);
    if (notice_) hold_->Own(*notice_);
}

void QtBackend::ReleaseScreen() { hold_.reset(); }

void QtBackend::KeepAboveBackdrop(QWidget& window) {
    if (hold_) hold_->Own(window);
}

QWidget* QtBackend::BackdropWindow() const { return hold_ ? hold_->Backdrop() : nullptr; }

QWidget* QtBackend::NoticeWindow() const {
    return notice_ && notice_->isVisible() ? notice_.get() : nullptr;
}

QtBackend::FormPeer* QtBackend::PeerOf(const TForm& form) const {
    for (const auto& peer : forms_)
        if (&peer->Form() == &form) return peer.get();
    return nullptr;
}

QWidget* QtBackend::WindowOf(const TForm& form) const {
    FormPeer* peer = PeerOf(form);
    return peer ? peer->Window() : nullptr;
}

QWidget* QtBackend::WidgetOf(const TControl& control) const {
    FormPeer* peer = PeerOf(control.Owner());
    return peer ? peer->WidgetOf(control) : nullptr;
}

QTimer* QtBackend::TimerOf(const TTimer& timer) const {
    FormPeer* peer = PeerOf(timer.Owner());
    return peer ? peer->TimerOf(timer) : nullptr;
}

void QtBackend::EnsureTahoma() {
    if (QFontDatabase::families().contains("Tahoma")) return;
    // The regular face only: fonts-wine's bold face draws regular-weight strokes, so with it
    // registered bold text would look regular. Without it Qt emboldens the regular face.
    const char* file = "/usr/share/wine/fonts/tahoma.ttf";
    if (QFile::exists(file)) QFontDatabase::addApplicationFont(file);
}

}  // namespace vcl
