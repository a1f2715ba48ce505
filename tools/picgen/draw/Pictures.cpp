/*
 * Keeps one table that ties each output file name to its pixel size, JPEG kind and drawing
 * function, and turns its entries into images. PictureNamed finds an entry in that table by name,
 * and Render paints an entry on a fresh white image through its function pointer. The JPEG kind is
 * only carried along here; Render does not use it.
 */
#include "draw/Pictures.h"

#include <stdexcept>

#include "draw/Canvas.h"

namespace erudion::picgen {

const std::vector<Picture>& AllPictures() {
    // Built on the first call and kept until the program ends, so the references that PictureNamed
    // hands out stay valid.
    static const std::vector<Picture> pictures = {
        {"title.jpg", 689, 457, JpegKind::Exif422, DrawTitle},
        {"stage01.jpg", 795, 540, JpegKind::Jfif420, DrawStage01},
        {"stage02.jpg", 643, 540, JpegKind::Jfif420, DrawStage02},
        {"stage03.jpg", 810, 399, JpegKind::Jfif420, DrawStage03},
        {"stage04.jpg", 810, 292, JpegKind::Jfif420, DrawStage04},
        {"stage05.jpg", 810, 394, JpegKind::Jfif420, DrawStage05},
        {"stage06.jpg", 653, 540, JpegKind::Jfif420, DrawStage06},
        {"stage07.jpg", 810, 449, JpegKind::Jfif420, DrawStage07},
        {"stage08.jpg", 810, 472, JpegKind::Jfif420, DrawStage08},
        {"stage09.jpg", 810, 375, JpegKind::Jfif420, DrawStage09},
        {"stage10.jpg", 810, 469, JpegKind::Jfif420, DrawStage10},
        {"stage11.jpg", 810, 444, JpegKind::Jfif420, DrawStage11},
        {"stage12.jpg", 810, 385, JpegKind::Jfif420, DrawStage12},
        {"stage13.jpg", 810, 444, JpegKind::Jfif420, DrawStage13},
        {"stage14.jpg", 810, 490, JpegKind::Jfif420, DrawStage14},
        {"stage15.jpg", 714, 540, JpegKind::Jfif420, DrawStage15},
        {"stage16.jpg", 750, 540, JpegKind::Jfif420, DrawStage16},
        {"stage17.jpg", 810, 408, JpegKind::Jfif420, DrawStage17},
        {"stage18.jpg", 810, 525, JpegKind::Jfif420, DrawStage18},
        {"stage19.jpg", 810, 375, JpegKind::Jfif420, DrawStage19},
        {"stage20.jpg", 810, 425, JpegKind::Jfif420, DrawStage20},
        {"final.jpg", 810, 540, JpegKind::Exif422, DrawFinal},
    };
    return pictures;
}

QImage Render(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A drawing function does not know its file name, so it is added here. The type stays
    // TextOverflow, and other exceptions pass through unchanged.
    try {
        picture.draw(p, image.size());
    } catch (const TextOverflow& e) {
        throw TextOverflow(picture.file + ": " + e.what());
    }
    // The painter must let go of the image before the image is returned.
    p.end();
    return image;
}

const Picture& PictureNamed(const std::string& file) {
    for (const Picture& picture : AllPictures()) {
        if (picture.file == file) return picture;
    }
    throw std::invalid_argument("no picture " + file);
}

}  // namespace erudion::picgen
