// Pictures on Linux: Qt Gui's readers decode (and apply a photo's Exif orientation), Qt scales,
// libjpeg-turbo writes the JPEG (the encoder the quiz's own pictures were written with) and
// decodes a set's pictures as the quiz does (media/Jpeg.h).
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "core/formats/RiddleSet.h"
#include "media/Jpeg.h"
#include "media/JpegWriter.h"
#include "programs/riddles/Picture.h"

namespace erudion::riddles {

namespace {

constexpr int kJpegQuality = 90;

QByteArray Bytes(std::span<const std::uint8_t> bytes) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

Image FromQImage(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    Image image;
    image.width = rgb.width();
    image.height = rgb.height();
    const std::size_t row = static_cast<std::size_t>(image.width) * 3;
    image.rgb.resize(row * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        std::copy(line, line + row, image.rgb.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    return image;
}

// A view of the pixels as a QImage (valid while `image` is).
QImage AsQImage(const Image& image) {
    return QImage(image.rgb.data(), image.width, image.height, image.width * 3,
                  QImage::Format_RGB888);
}

}  // namespace

std::variant<Image, PictureError> DecodePicture(std::span<const std::uint8_t> bytes) {
    QByteArray data = Bytes(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png")
        return PictureError{PictureError::Kind::NotJpegOrPng,
                            format.isEmpty() ? std::string() : "формат " + format.toStdString()};
    reader.setAutoTransform(true);
    // A phone's photo is some 12 million pixels; the reader's default limit (256 MB) allows
    // far more, so it stays as it is.
    QImage decoded = reader.read();
    if (decoded.isNull())
        return PictureError{PictureError::Kind::Broken, reader.errorString().toStdString()};
    if (decoded.hasAlphaChannel()) {
        QImage white(decoded.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter painter(&white);
        painter.drawImage(0, 0, decoded);
        painter.end();
        decoded = white;
    }
    return FromQImage(decoded);
}

std::variant<PictureSize, PictureError> DecodeSetPicture(std::span<const std::uint8_t> bytes) {
    // The quiz's own check that the bytes are a JPEG is libjpeg's: it reads the start of image
    // marker first.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return PictureError{PictureError::Kind::NotJpegOrPng, "не JPEG"};
    // Larger than the box: refused from the header, as the quiz refuses it.
    const auto decoded = media::DecodeJpeg(bytes, RiddlePictureSizeComplaint);
    if (const auto* error = std::get_if<media::DecodeError>(&decoded))
        return PictureError{
            error->tooLarge ? PictureError::Kind::TooLarge : PictureError::Kind::Broken,
            error->message};
    const auto& image = std::get<media::RgbImage>(decoded);
    // The quiz refuses a set's picture whose data is damaged (one cut short on its way to the
    // set's folder), though libjpeg shows what there is of it.
    if (!image.damage.empty()) return PictureError{PictureError::Kind::Broken, image.damage};
    return PictureSize{image.width, image.height};
}

Image Scaled(const Image& image, int width, int height) {
    return FromQImage(
        AsQImage(image).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::vector<std::uint8_t> EncodePicture(const Image& image, PictureFormat format) {
    if (format == PictureFormat::Jpeg)
        return picgen::EncodeJpeg(AsQImage(image), picgen::JpegKind::Jfif420, kJpegQuality);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    AsQImage(image).save(&buffer, "PNG");
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

}  // namespace erudion::riddles
