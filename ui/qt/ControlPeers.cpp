#include "ui/qt/ControlPeers.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vcl {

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

QFont FontOf(const TFont& font, double scale) {
    QFont f(ToQt(font.Name));
    f.setPixelSize(std::max(1, Scaled(font.Height, scale)));
    f.setBold(font.Bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

int Scaled(int length, double scale) {
    return scale == 1 ? length : int(std::lround(length * scale));
}

// Each edge scaled, so that controls that meet in the design still meet.
QRect Scaled(const TRect& r, double scale) {
    const int left = Scaled(r.Left, scale), top = Scaled(r.Top, scale);
    return {left, top, Scaled(r.Left + r.Width, scale) - left,
            Scaled(r.Top + r.Height, scale) - top};
}

ControlPeer::ControlPeer(TControl& control, QWidget* widget, const double& scale)
    : scale_(scale), control_(control), widget_(widget) {
    widget_->setObjectName(ToQt(control_.Name()));
    control_.SetPeer(this);
}

void ControlPeer::StateChanged() {
    // A change of text (every key typed, every tick of a clock) leaves the font alone: setting
    // one, even the same, lays the widget out again.
    const QFont font = FontOf(control_.Font(), scale_);
    if (widget_->font() != font) widget_->setFont(font);
    QPalette palette = widget_->palette();
    const QColor color = ColorOf(control_.Font().Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    if (widget_->palette() != palette) widget_->setPalette(palette);
    Update();
    widget_->setGeometry(Place());
}

QRect ControlPeer::Place() const { return Scaled(control_.Bounds(), scale_); }

namespace {

// The peer of a control of kind C with a widget of kind W.
template <class C, class W>
class PeerOf : public ControlPeer {
  protected:
    PeerOf(C& control, W* widget, const double& scale)
        : ControlPeer(control, widget, scale), control_(control), widget_(widget) {}
    C& control_;
    W* widget_;
};

class LabelPeer : public PeerOf<TLabel, QLabel> {
  public:
    LabelPeer(TLabel& label, QWidget& window, const double& scale)
        : PeerOf(label, new QLabel(&window), scale) {
        widget_->setTextFormat(Qt::PlainText);
    }

  protected:
    void Update() override {
        widget_->setText(ToQt(control_.Caption()));
        widget_->setAlignment(
            Qt::AlignTop |
            (control_.Alignment() == TAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft));
    }

    QRect Place() const override {
        if (!control_.AutoSize()) return ControlPeer::Place();
        // As wide as the text, keeping the left edge. The height is the designed one (the
        // font's cell height) unless this font's text is taller: a substitute Tahoma may report
        // a smaller cell (fonts-wine's is just its em).
        const QRect r = ControlPeer::Place();
        const QFontMetrics metrics(widget_->font());
        return {r.left(), r.top(), metrics.horizontalAdvance(widget_->text()),
                std::max(metrics.height(), r.height())};
    }
};

class EditPeer : public PeerOf<TEdit, QLineEdit> {
  public:
    EditPeer(TEdit& edit, QWidget& window, const double& scale)
        : PeerOf(edit, new QLineEdit(&window), scale) {
        widget_->setFrame(true);
        QObject::connect(widget_, &QLineEdit::textEdited, [&edit](const QString& text) {
            edit.Owner().Application().Dispatch(
                [&edit, text](TObject*) { edit.UserEdit(FromQt(text)); }, &edit);
        });
        // Enter in the box presses the screen's default button, where it has one.
        QObject::connect(widget_, &QLineEdit::returnPressed, [&edit] {
            if (TButton* button = edit.Owner().DefaultButton())
                edit.Owner().Application().Dispatch(button->OnClick, button);
        });
    }

  protected:
    void Update() override {
        const QLineEdit::EchoMode echo =
            control_.Masked() ? QLineEdit::Password : QLineEdit::Normal;
        if (widget_->echoMode() != echo) widget_->setEchoMode(echo);
        // Only a change from the program: setting the text typed would move the cursor.
        const QString text = ToQt(control_.Text());
        if (widget_->text() != text) widget_->setText(text);
    }
};

class ButtonPeer : public PeerOf<TButton, QPushButton> {
  public:
    ButtonPeer(TButton& button, QWidget& window, const double& scale)
        : PeerOf(button, new QPushButton(&window), scale) {
        // Enter on a focused button presses it; in a box Enter presses nothing, except on a
        // screen with a default button (EditPeer).
        widget_->setAutoDefault(true);
        QObject::connect(widget_, &QPushButton::clicked, [&button] {
            button.Owner().Application().Dispatch(button.OnClick, &button);
        });
    }

  protected:
    void Update() override {
        widget_->setText(ToQt(control_.Caption()));
        // The default button is drawn as one (Enter in a box of its screen presses it, EditPeer).
        if (widget_->isDefault() != control_.Default()) widget_->setDefault(control_.Default());
    }
};

class ComboBoxPeer : public PeerOf<TComboBox, QComboBox> {
  public:
    ComboBoxPeer(TComboBox& box, QWidget& window, const double& scale)
        : PeerOf(box, new QComboBox(&window), scale) {
        widget_->setEditable(true);
        widget_->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(widget_, &QComboBox::editTextChanged, [&box](const QString& text) {
            box.Owner().Application().Dispatch(
                [&box, text](TObject*) { box.UserEdit(FromQt(text)); }, &box);
        });
    }

  protected:
    void Update() override {
        QSignalBlocker quiet(widget_);
        // Items are only ever added.
        const auto& items = control_.Items();
        for (int i = widget_->count(); i < int(items.size()); ++i) widget_->addItem(ToQt(items[i]));
        widget_->setMaxVisibleItems(control_.DropDownCount());
        const QString text = ToQt(control_.Text());
        // Qt makes the first item added current; here nothing is picked until the user picks
        // it (so Down in an empty box gives the first entry).
        if (widget_->currentIndex() >= 0 && widget_->currentText() != text)
            widget_->setCurrentIndex(-1);
        if (widget_->currentText() != text) widget_->setEditText(text);
    }
};

// A picture box: the picture at its own size (times the screen's factor) at the top left, or,
// with Center and Proportional, centred in the box and scaled down (never up) to fit.
class PictureBox : public QWidget {
  public:
    PictureBox(QWidget& window, const TImage& image, const QtBackend::PictureSource& pictures,
               const double& scale)
        : QWidget(&window), image_(image), pictures_(pictures), scale_(scale) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        // Decoded when first drawn, and again only when the picture changes.
        if (loaded_ != image_.Picture()) {
            loaded_ = image_.Picture();
            picture_ = loaded_.empty() ? QImage() : pictures_(loaded_);
        }
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(Placement(picture_.size()), picture_);
    }

  private:
    QRect Placement(QSize picture) const {
        if (scale_ != 1)
            picture = {Scaled(picture.width(), scale_), Scaled(picture.height(), scale_)};
        if (!image_.Center()) return QRect(QPoint(0, 0), picture);
        QSize drawn = picture;
        if (image_.Proportional() && (picture.width() > width() || picture.height() > height()))
            drawn = picture.scaled(size(), Qt::KeepAspectRatio);
        return QRect((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                     drawn.height());
    }

    const TImage& image_;
    const QtBackend::PictureSource& pictures_;
    const double& scale_;
    std::string loaded_;
    QImage picture_;
};

class ImagePeer : public PeerOf<TImage, PictureBox> {
  public:
    ImagePeer(TImage& image, QWidget& window, const QtBackend::PictureSource& pictures,
              const double& scale)
        : PeerOf(image, new PictureBox(window, image, pictures, scale), scale) {}

  protected:
    // The picture box reads the picture and its placement when it draws.
    void Update() override { widget_->update(); }
};

}  // namespace

std::unique_ptr<ControlPeer> MakeControlPeer(TControl& control, QWidget& window,
                                             const QtBackend::PictureSource& pictures,
                                             const double& scale) {
    std::unique_ptr<ControlPeer> peer;
    if (auto* label = dynamic_cast<TLabel*>(&control))
        peer = std::make_unique<LabelPeer>(*label, window, scale);
    else if (auto* edit = dynamic_cast<TEdit*>(&control))
        peer = std::make_unique<EditPeer>(*edit, window, scale);
    else if (auto* button = dynamic_cast<TButton*>(&control))
        peer = std::make_unique<ButtonPeer>(*button, window, scale);
    else if (auto* box = dynamic_cast<TComboBox*>(&control))
        peer = std::make_unique<ComboBoxPeer>(*box, window, scale);
    else if (auto* image = dynamic_cast<TImage*>(&control))
        peer = std::make_unique<ImagePeer>(*image, window, pictures, scale);
    else
        return nullptr;
    peer->StateChanged();
    return peer;
}

}  // namespace vcl
