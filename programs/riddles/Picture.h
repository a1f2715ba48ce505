#pragma once
// The riddle tool's pictures, by the system's own codecs: Qt Gui's readers and libjpeg-turbo on
// Linux (PictureQt.cpp), the Windows Imaging Component on Windows (PictureWin32.cpp). Nothing
// here knows a folder or a stage.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace erudion::riddles {

// 8-bit RGB pixels, rows of width * 3 bytes, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

struct PictureError {
    enum class Kind {
        NotJpegOrPng,  // no JPEG or PNG at all: another format, a text, an empty file
        Broken,        // a JPEG or PNG that cannot be decoded (cut off, damaged)
        TooLarge,      // a set's JPEG whose header declares more than the picture box
    };
    Kind kind;
    std::string detail;  // the decoder's own words, for the message
};

// A teacher's picture: JPEG or PNG as its bytes say (not its name). A photo's orientation
// (its Exif tag) is applied, so an upright photo stays upright; transparent parts are laid on
// white, as a page shows them.
std::variant<Image, PictureError> DecodePicture(std::span<const std::uint8_t> bytes);

// A set's picture as the quiz will read it: a JPEG decoded whole by the quiz's decoder
// (libjpeg-turbo here, WIC on Windows). Only its size is kept.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};
std::variant<PictureSize, PictureError> DecodeSetPicture(std::span<const std::uint8_t> bytes);

// The image at another size, smoothly (each pixel of the result from every source pixel it
// covers, not from a sample of them).
Image Scaled(const Image& image, int width, int height);

enum class PictureFormat {
    Jpeg,  // baseline, Huffman-coded, 4:2:0 colour: what the quiz's own pictures are
    Png,
};
std::vector<std::uint8_t> EncodePicture(const Image& image, PictureFormat format);

}  // namespace erudion::riddles
