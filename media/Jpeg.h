#pragma once
// Decoding a JPEG picture into 8-bit RGB pixels with libjpeg-turbo. A broken or truncated file
// gives an error text instead of pixels; it never ends the program.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace erudion::media {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows of width * 3 bytes, top to bottom
    // libjpeg's warning when the data is damaged (a file cut short, corrupt data): the pixels
    // are then what could be had, grey or garbled where the data was missing. Empty otherwise.
    std::string damage;
};

struct DecodeError {
    std::string message;
    bool tooLarge = false;  // refused by the size check, not by libjpeg
};

// Asked with the size the header declares, before any pixel is decoded or a buffer for them
// allocated: a non-empty answer refuses the picture with that text.
using SizeCheck = std::string (*)(long long width, long long height);

std::variant<RgbImage, DecodeError> DecodeJpeg(std::span<const unsigned char> bytes,
                                               SizeCheck check = nullptr);

// What a picture's header says, read without decoding any pixel (a small part of a decode's
// work): its size in pixels, or why libjpeg refuses the header. Damage to the data after the
// header is found only by DecodeJpeg.
struct JpegHeader {
    long long width = 0;
    long long height = 0;
};
std::variant<JpegHeader, DecodeError> ReadJpegHeader(std::span<const unsigned char> bytes);

}  // namespace erudion::media
