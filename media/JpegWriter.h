#pragma once
// Baseline JPEG encoding with every marker chosen here: the stage pictures carry a JFIF 1.01
// segment (96 x 96 dpi) and 4:2:0 colour; the title and final pictures carry an Exif 2.2 segment
// instead of JFIF and 4:2:2 colour.
#include <QImage>
#include <cstdint>
#include <vector>

namespace erudion::picgen {

enum class JpegKind {
    Jfif420,  // stage pictures
    Exif422,  // title and final pictures
};

// The APP1 payload ("Exif\0\0" + a big-endian TIFF structure) for a picture of this size:
// IFD0 with orientation, resolution and Y/Cb/Cr positioning, and an Exif sub-IFD with version
// 0220, colour space sRGB, pixel dimensions, components configuration and FlashPix version 0100.
std::vector<std::uint8_t> BuildExifPayload(int width, int height);

// Encodes the image (any format; converted to RGB) as a baseline, Huffman-coded, 8-bit,
// three-component YCbCr JPEG with one scan. Deterministic: same pixels, same bytes.
std::vector<std::uint8_t> EncodeJpeg(const QImage& image, JpegKind kind, int quality = 92);

}  // namespace erudion::picgen
