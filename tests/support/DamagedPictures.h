#pragma once
// Pictures a riddle set may hold that are damaged in the ways the quiz must find: one that is no
// picture past a JPEG file's first bytes, and one whose frame declares a height other than its
// data's (larger than the picture box, it is refused from that size alone).
#include <cstddef>
#include <span>
#include <vector>

namespace testsupport {

// The first bytes of a JPEG file (its start and an APP0 marker), then nothing of a picture.
inline std::vector<unsigned char> JpegStartOnly() { return {0xFF, 0xD8, 0xFF, 0xE0, 0x42, 0x42}; }

// The JPEG file with the height in its baseline frame's header (SOF0) replaced by `height`.
inline std::vector<unsigned char> WithFrameHeight(std::span<const unsigned char> jpeg,
                                                  unsigned height) {
    std::vector<unsigned char> bytes(jpeg.begin(), jpeg.end());
    for (std::size_t i = 0; i + 6 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height & 0xFF);
            break;
        }
    return bytes;
}

}  // namespace testsupport
