// The floor: the least a Qt Widgets program needs to show the title picture in a window. It
// decodes the same embedded JPEG with the same decoder and paints it at its own size.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <variant>

#include "assets/Jpeg.h"
#include "assets/Pictures.h"

namespace {

class PictureWindow : public QWidget {
public:
    explicit PictureWindow(QImage image) : image_(std::move(image)) {
        setWindowTitle(QString::fromUtf8("Эрудион 2012"));
        setFixedSize(image_.size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

private:
    QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto decoded = erudion::assets::DecodeJpeg(erudion::assets::FindPicture("title.jpg"));
    auto* rgb = std::get_if<erudion::assets::RgbImage>(&decoded);
    if (!rgb) return 1;
    QImage image(rgb->width, rgb->height, QImage::Format_RGB888);
    for (int y = 0; y < rgb->height; ++y)
        std::memcpy(image.scanLine(y), rgb->pixels.data() + size_t(y) * rgb->width * 3,
                    size_t(rgb->width) * 3);
    PictureWindow window(std::move(image));
    window.show();
    return app.exec();
}
