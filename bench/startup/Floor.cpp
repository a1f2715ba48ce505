// The floor: the least a Qt Widgets program needs to show what the title screen shows first, in
// the same way: a window of the title screen's size with the title picture (the same embedded
// JPEG, the same decoder, at its own size and place), one label and one button in the same
// Tahoma, registered the same way.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include "ui/qt/Pictures.h"
#include "ui/qt/QtBackend.h"

namespace {

class TitleWindow : public QWidget {
  public:
    explicit TitleWindow(QImage image) : image_(std::move(image)) {
        setWindowTitle(QString::fromUtf8("Эрудион 2012"));
        setFixedSize(854, 588);
        QFont heading("Tahoma");
        heading.setPixelSize(27);
        heading.setBold(true);
        auto* label = new QLabel(QString::fromUtf8("Эрудион 2012"), this);
        label->setFont(heading);
        label->move(304, 8);
        QFont bold("Tahoma");
        bold.setPixelSize(16);
        bold.setBold(true);
        auto* button = new QPushButton(QString::fromUtf8("Регистрация"), this);
        button->setFont(bold);
        button->setGeometry(216, 529, 150, 33);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(80, 56, image_); }

  private:
    QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vcl::QtBackend::EnsureTahoma();
    erudion::PictureStore pictures;  // decodes the title picture, and nothing else
    const QImage image = pictures.Get("title.jpg");
    if (image.isNull()) return 1;
    TitleWindow window(image);
    window.show();
    return app.exec();
}
