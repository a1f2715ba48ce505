#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "platform/qt/WindowSystem.h"

namespace vcl {

QString ToQt(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string FromQt(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

namespace {

QColor ColorOf(TColor color) {
    switch (color) {
        case TColor::WindowText:
            return QColor(0, 0, 0);
        case TColor::BtnFace:
            return QColor(0xF0, 0xF0, 0xF0);
        case TColor::Red:
            return QColor(0xFF, 0, 0);
        case TColor::Blue:
            return QColor(0, 0, 0xFF);
    }
    return {};
}

QFont FontOf(const TFont& font) {
    QFont f(ToQt(font.Name));
    f.setPixelSize(font.Height);
    f.setBold(font.Bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// A picture box: the picture at its own size at the top left, or, with Center and
// Proportional, centred in the box and scaled down (never up) to fit.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget* parent, const TImage& image, QtBackend::PictureSource& pictures)
        : QWidget(parent), image_(image), pictures_(pictures) {}

    // Where the picture lands inside the box, for a picture of w x h.
    static QRect Placement(const TImage& image, QSize box, QSize picture) {
        if (!image.Center()) return QRect(QPoint(0, 0), picture);
        QSize drawn = picture;
        if (image.Proportional() &&
            (picture.width() > box.width() || picture.height() > box.height()))
            drawn = picture.scaled(box, Qt::KeepAspectRatio);
        return QRect((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2,
                     drawn.width(), drawn.height());
    }

    QRect PicturePlacement() {
        Load();
        return picture_.isNull() ? QRect() : Placement(image_, size(), picture_.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Load();
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(Placement(image_, size(), picture_.size()), picture_);
    }

private:
    void Load() {
        if (loaded_ == image_.Picture()) return;
        loaded_ = image_.Picture();
        picture_ = loaded_.empty() ? QImage() : pictures_(loaded_);
    }

    const TImage& image_;
    QtBackend::PictureSource& pictures_;
    std::string loaded_;
    QImage picture_;
};

// A screen's window. Close requests from the window system go to the screen, which decides.
// A minimised window comes straight back: the screens have no taskbar entry to bring it back
// from, and a pupil must not lose the quiz.
class ScreenWindow : public QWidget {
public:
    // knownFrame: the frame margins last reported for any screen's window; a window not yet
    // framed is assumed to get the same.
    ScreenWindow(TForm& form, QWidget* owner, QMargins& knownFrame)
        : QWidget(owner, owner ? Qt::Dialog : Qt::Window), form_(form), knownFrame_(knownFrame) {}

    // Shows the window: the first time with its frame centred on the desktop's work area, later
    // where it was.
    void Present() {
        // Only the main window has a taskbar entry; the screens it owns have none of their own.
        if (parentWidget()) SkipTaskbar(*this);
        if (!shownBefore_) {
            shownBefore_ = true;
            centring_ = true;
            const QMargins expected = ExpectedFrame(*this);
            Centre(expected.isNull() ? knownFrame_ : expected);
        }
        show();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        form_.Application().Dispatch([this](TObject*) { form_.CloseRequest(); }, &form_);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && isMinimized())
            QTimer::singleShot(0, this, [this] {
                if (!isVisible() || !isMinimized()) return;
                showNormal();
                raise();
                activateWindow();
            });
        QWidget::changeEvent(event);
    }

    bool event(QEvent* event) override {
        // The window system reports the frame once it has framed the window: if it differs from
        // the one assumed, the window is centred again, once. By the time the window is first
        // active the frame is there, or there is none.
        const QEvent::Type type = event->type();
        if (centring_ &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)) {
            if (const QMargins frame = Frame(); !frame.isNull()) {
                centring_ = false;
                knownFrame_ = frame;
                if (frame != centredWith_) Centre(frame);
            }
            if (type == QEvent::WindowActivate) centring_ = false;
        }
        return QWidget::event(event);
    }

private:
    QMargins Frame() const {
        const QRect outer = frameGeometry(), inner = geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }

    // Places the window so that, with `frame` round it, it stands in the middle of the desktop's
    // work area.
    void Centre(QMargins frame) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect desk = screen->availableGeometry();
        const QSize outer = size().grownBy(frame);
        centredWith_ = frame;
        setGeometry(QRect(desk.topLeft() +
                              QPoint((desk.width() - outer.width()) / 2 + frame.left(),
                                     (desk.height() - outer.height()) / 2 + frame.top()),
                          size()));
    }

    TForm& form_;
    QMargins& knownFrame_;
    bool shownBefore_ = false;
    bool centring_ = false;
    QMargins centredWith_;
};

}  // namespace

// Keeps one control's widget in step with its state object.
class QtBackend::ControlPeer : public TPeer {
public:
    ControlPeer(TControl& control, QWidget* widget) : control_(control), widget_(widget) {
        control_.SetPeer(this);
    }

    QWidget* Widget() const { return widget_; }
    TControl& Control() const { return control_; }

    void StateChanged() override {
        const TRect& r = control_.Bounds();
        widget_->setFont(FontOf(control_.Font()));
        QPalette palette = widget_->palette();
        const QColor color = ColorOf(control_.Font().Color);
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::ButtonText, color);
        widget_->setPalette(palette);

        if (auto* label = dynamic_cast<TLabel*>(&control_)) {
            auto* w = static_cast<QLabel*>(widget_);
            w->setText(ToQt(label->Caption()));
            w->setAlignment(
                Qt::AlignTop |
                (label->Alignment() == TAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft));
            if (label->AutoSize()) {
                // As wide as the text, keeping the left edge. The height is the designed one
                // (the font's cell height) unless this font's text is taller: a substitute
                // Tahoma may report a smaller cell (fonts-wine's is just its em).
                QFontMetrics metrics(w->font());
                w->setGeometry(r.Left, r.Top, metrics.horizontalAdvance(w->text()),
                               std::max(metrics.height(), r.Height));
                return;
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(&control_)) {
            auto* w = static_cast<QLineEdit*>(widget_);
            const QString text = ToQt(edit->Text());
            if (w->text() != text) w->setText(text);
        } else if (auto* button = dynamic_cast<TButton*>(&control_)) {
            static_cast<QPushButton*>(widget_)->setText(ToQt(button->Caption()));
        } else if (auto* box = dynamic_cast<TComboBox*>(&control_)) {
            auto* w = static_cast<QComboBox*>(widget_);
            QSignalBlocker quiet(w);
            const auto& items = box->Items();
            for (int i = w->count(); i < int(items.size()); ++i) w->addItem(ToQt(items[i]));
            w->setMaxVisibleItems(box->DropDownCount());
            const QString text = ToQt(box->Text());
            // Qt makes the first item added current; here nothing is picked until the user
            // picks it (so Down in an empty box gives the first entry).
            if (w->currentIndex() >= 0 && w->currentText() != text) w->setCurrentIndex(-1);
            if (w->currentText() != text) w->setEditText(text);
        } else if (dynamic_cast<TImage*>(&control_)) {
            widget_->update();
        }
        widget_->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }

private:
    TControl& control_;
    QWidget* widget_;
};

// A screen's window and the peers of its controls and timers. The timers run from creation; the
// window and its widgets are built when first needed (shown, or looked at), so start-up builds
// the title screen alone.
class QtBackend::FormPeer : public TPeer {
public:
    FormPeer(QtBackend& backend, TForm& form, FormPeer* owner)
        : backend_(backend), form_(form), owner_(owner) {
        TApplication& app = form.Application();
        for (const auto& timer : form.Timers()) {
            auto* qtimer = new QTimer(&timers_);
            qtimer->setTimerType(Qt::PreciseTimer);
            qtimer->setInterval(timer->Interval());
            TTimer* t = timer.get();
            QObject::connect(qtimer, &QTimer::timeout, [&app, t] { app.Dispatch(t->OnTimer, t); });
            if (timer->Enabled()) qtimer->start();
        }
        form.SetPeer(this);
    }

    // The screens may be gone by now (they belong to the application): touch nothing of them.
    ~FormPeer() override { controls_.clear(); }

    const TForm& Form() const { return form_; }

    QWidget* Window() {
        Build();
        return window_.get();
    }
    // The window if it is built and showing.
    QWidget* ShowingWindow() const {
        return window_ && window_->isVisible() ? window_.get() : nullptr;
    }

    void Build() {
        if (window_) return;
        TApplication& app = form_.Application();
        window_.reset(
            new ScreenWindow(form_, owner_ ? owner_->Window() : nullptr, backend_.knownFrame_));
        // An owned screen is a dialog to the window system: that is what carries the owner
        // (WM_TRANSIENT_FOR) to it under X11.
        Qt::WindowFlags flags = (owner_ ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                                Qt::WindowTitleHint;
        if (form_.BorderIcons().SystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        window_->setWindowFlags(flags);
        window_->setObjectName(ToQt(form_.Name()));
        // The screen's name as the X11 window role: lets the window system (and the end-to-end
        // tests) tell the screens apart; stage captions are all clocks.
        window_->setWindowRole(ToQt(form_.Name()));
        window_->setFixedSize(form_.ClientWidth(), form_.ClientHeight());
        window_->setFont(FontOf(form_.Font()));
        window_->setAutoFillBackground(true);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, ColorOf(form_.Color()));
        window_->setPalette(palette);

        for (const auto& control : form_.Controls()) {
            QWidget* widget = MakeWidget(*control, app);
            widget->setObjectName(ToQt(control->Name()));
            controls_.push_back(std::make_unique<ControlPeer>(*control, widget));
            controls_.back()->StateChanged();
        }
        SetTabOrder();
        const QObjectList timers = timers_.children();  // a copy: reparenting edits the list
        for (QObject* timer : timers) timer->setParent(window_.get());
        StateChanged();
    }

    QWidget* WidgetOf(const TControl& control) const {
        for (const auto& peer : controls_)
            if (&peer->Control() == &control) return peer->Widget();
        return nullptr;
    }

    void StateChanged() override {
        if (!window_) {
            if (!form_.Visible()) return;  // nothing on screen to keep in step yet
            Build();
            return;
        }
        window_->setWindowTitle(ToQt(form_.Caption()));
        if (form_.Visible() == window_->isVisible()) return;
        if (!form_.Visible()) {
            window_->hide();
            return;
        }
        window_->Present();
        window_->raise();
        window_->activateWindow();
        if (TControl* first = form_.FirstInTabOrder())
            if (QWidget* w = WidgetOf(*first)) w->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QWidget* MakeWidget(TControl& control, TApplication& app) {
        QWidget* parent = window_.get();
        if (auto* image = dynamic_cast<TImage*>(&control))
            return new PictureBox(parent, *image, backend_.pictures_);
        if (dynamic_cast<TLabel*>(&control)) {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        if (auto* edit = dynamic_cast<TEdit*>(&control)) {
            auto* w = new QLineEdit(parent);
            w->setFrame(true);
            QObject::connect(w, &QLineEdit::textEdited, [&app, edit](const QString& text) {
                app.Dispatch([edit, text](TObject*) { edit->UserEdit(FromQt(text)); }, edit);
            });
            return w;
        }
        if (auto* button = dynamic_cast<TButton*>(&control)) {
            auto* w = new QPushButton(parent);
            // Enter on a focused button presses it; there is no default button to catch
            // Enter elsewhere, so Enter in a box presses nothing.
            w->setAutoDefault(true);
            w->setDefault(false);
            QObject::connect(w, &QPushButton::clicked,
                             [&app, button] { app.Dispatch(button->OnClick, button); });
            return w;
        }
        if (auto* box = dynamic_cast<TComboBox*>(&control)) {
            auto* w = new QComboBox(parent);
            w->setEditable(true);
            w->setInsertPolicy(QComboBox::NoInsert);
            QObject::connect(w, &QComboBox::editTextChanged, [&app, box](const QString& text) {
                app.Dispatch([box, text](TObject*) { box->UserEdit(FromQt(text)); }, box);
            });
            return w;
        }
        return new QWidget(parent);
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
    QObject timers_;   // holds the timers until the window exists
    std::unique_ptr<ScreenWindow> window_;
    std::vector<std::unique_ptr<ControlPeer>> controls_;
};

QtBackend::QtBackend(PictureSource pictures) : pictures_(std::move(pictures)) {}

QtBackend::~QtBackend() {
    // Owned screens first, the main window last.
    while (!forms_.empty()) forms_.pop_back();
}

void QtBackend::FormCreated(TForm& form) {
    forms_.push_back(
        std::make_unique<FormPeer>(*this, form, forms_.empty() ? nullptr : forms_.front().get()));
}

void QtBackend::Run() {
    if (QCoreApplication::instance()) QApplication::exec();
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
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QWidget* QtBackend::WindowOf(const TForm& form) const {
    for (const auto& peer : forms_)
        if (&peer->Form() == &form) return peer->Window();
    return nullptr;
}

QWidget* QtBackend::WidgetOf(const TControl& control) const {
    for (const auto& peer : forms_)
        if (&peer->Form() == &control.Owner()) {
            peer->Build();
            return peer->WidgetOf(control);
        }
    return nullptr;
}

void QtBackend::EnsureTahoma() {
    if (QFontDatabase::families().contains("Tahoma")) return;
    // The regular face only: fonts-wine's bold face draws regular-weight strokes, so with it
    // registered bold text would look regular. Without it Qt emboldens the regular face.
    const char* file = "/usr/share/wine/fonts/tahoma.ttf";
    if (QFile::exists(file)) QFontDatabase::addApplicationFont(file);
}

}  // namespace vcl
